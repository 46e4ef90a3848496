// A private X server for the window tests, and the tools that drive and watch it: starting a
// program on it, typing with xdotool, taking the screen with xwd.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A picture taken with xwd, as 0xRRGGBB pixels.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
std::optional<Capture> ReadXwd(const std::string& path);

// A child process started with extra environment variables, its output going to `outputFile`.
struct Child {
    pid_t pid = -1;
    // Waits up to `seconds` for the child's end: its exit status, or 128 + signal, or -1 on
    // time-out (after which the child is killed).
    int Wait(double seconds);
    bool Running();
    ~Child();
};
Child Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& outputFile);

class XSession {
  public:
    // Starts Xvfb on a free display with a 1024x768 screen; Ok() tells whether it runs.
    XSession();
    ~XSession();
    bool Ok() const { return display_ >= 0; }
    static bool XvfbInstalled();
    std::string Display() const;

    // Runs a shell command with DISPLAY set to this server: its exit status.
    int Run(const std::string& command) const;
    // The window with this exact title, waiting up to `seconds` for it to appear; 0 if none.
    unsigned long FindWindow(const std::string& title, double seconds) const;
    std::optional<Capture> Shot(unsigned long window) const;
    // Asks the window to close as a desktop's close button does (WM_DELETE_WINDOW).
    bool RequestClose(unsigned long window) const;

  private:
    int display_ = -1;
    pid_t server_ = -1;
    std::string dir_;
};

// A connection of its own to an X server that reads single pixels of a window as the server
// holds them at that moment (fast enough to poll every millisecond).
class PixelReader {
  public:
    explicit PixelReader(const std::string& display);
    ~PixelReader();
    PixelReader(const PixelReader&) = delete;
    PixelReader& operator=(const PixelReader&) = delete;
    bool Ok() const { return display_ != nullptr; }
    // 0xRRGGBB, or 0xFFFFFFFF when the pixel cannot be read.
    uint32_t At(unsigned long window, int x, int y) const;

  private:
    void* display_ = nullptr;
};

std::string TempPath(const std::string& name);
