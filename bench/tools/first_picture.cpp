// Starts a program on the X display and tells how long it takes until the game's title shows on
// the screen: the moment the screen, read back from the X server about every millisecond, first
// holds the title's big light red word. The program is left running; its process id is printed
// first, so that the caller can measure it further and end it.
//
//   first_picture COMMAND [ARGS...]
//
// Output: "pid N", then "first_title_ms T" (wall-clock milliseconds from just before the program
// is started). Exit status 0 when the title showed, 1 when it did not within 10 s or the program
// ended first, 2 when the display cannot be opened.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// The word is drawn in the adapter's light red (0xFF5555); the window's scaling blends its edges,
// so a pixel counts when it is near that colour. The word covers thousands of pixels.
bool LightRed(unsigned long pixel) {
    const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r >= 0xE0 && g >= 0x40 && g <= 0x70 && b >= 0x40 && b <= 0x70;
}

constexpr int kEnoughPixels = 500;

int CountLightRed(Display* display, Window root, int width, int height) {
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    int count = 0;
    if (image->bits_per_pixel == 32) {
        for (int y = 0; y < height; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < width; ++x) count += LightRed(row[x]);
        }
    } else {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) count += LightRed(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_picture COMMAND [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_picture: cannot open the X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);

    // The program must not share this connection.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        std::perror("first_picture: exec");
        _exit(127);
    }
    std::printf("pid %d\n", static_cast<int>(pid));
    std::fflush(stdout);

    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (CountLightRed(display, root, attributes.width, attributes.height) >= kEnoughPixels) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("first_title_ms %.1f\n", ms);
            return 0;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "first_picture: the program ended before its title showed\n");
            return 1;
        }
        usleep(1000);
    }
    std::fprintf(stderr, "first_picture: no title within 10 s\n");
    return 1;
}
