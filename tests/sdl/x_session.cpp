/*
 * Starts a private Xvfb server and child programs for window tests, then finds, photographs, reads
 * and closes their windows. XSession's constructor learns the display number through a pipe, and
 * its other methods reach the server by that number, through shell tools or short Xlib
 * connections. Child holds a forked process and kills it on destruction if it is still held.
 * Temporary file names carry the calling process's id, so test programs running side by side keep
 * apart.
 */
#include "sdl/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {
// Seconds on the steady clock, so a change of the system time cannot stretch or cut short the
// deadlines built on it.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

PixelReader::PixelReader(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

PixelReader::~PixelReader() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

uint32_t PixelReader::At(unsigned long window, int x, int y) const {
    if (display_ == nullptr) return 0xFFFFFFFFu;
    XImage* image = XGetImage(static_cast<Display*>(display_), window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return 0xFFFFFFFFu;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Masking to 24 bits keeps every real pixel distinct from the 0xFFFFFFFF that reports failure.
    return static_cast<uint32_t>(p & 0xFFFFFF);
}

// In process 4321 the name "shot.xwd" gives /tmp/kovra_4321_shot.xwd; the same name in the same
// process gives the same file again.
std::string TempPath(const std::string& name) {
    return "/tmp/kovra_" + std::to_string(getpid()) + "_" + name;
}

Child Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& outputFile) {
    // The game keeps replays, screenshots and settings in the user's folders: a test's go to a
    // folder of the test program's own unless the test names one.
    const std::string keep = TempPath("user_folders");
    // The folder path is formed before the fork and so carries the parent's pid, while the
    // getpid() calls below run in the child and give each child its own subfolder.
    Child c(fork());
    if (c.pid == 0) {
        const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(out);
        }
        setenv("XDG_PICTURES_DIR", (keep + "/pictures").c_str(), 1);
        // ... and each game starts from the default settings and with no kept games: what one
        // keeps is not the next's (a game left unfinished would be offered to the next).
        setenv("XDG_DATA_HOME", (keep + "/data/" + std::to_string(getpid())).c_str(), 1);
        setenv("XDG_CONFIG_HOME", (keep + "/config/" + std::to_string(getpid())).c_str(), 1);
        // Applied last, so the caller's entries override the folders above. "A=b=c" sets A to
        // "b=c"; an entry without '=' removes that variable.
        for (const std::string& e : env) {
            const size_t eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the arguments by this null; argv must hold at least the
        // program's name.
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers
        // inherited from the test program, which would otherwise run or be written twice.
        _exit(127);
    }
    return c;
}

int Child::Wait(double seconds) {
    if (pid <= 0) return -1;
    const double until = Now() + seconds;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // Once reaped, the pid may be given to another process, so it is forgotten before the
            // destructor could kill it.
            pid = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // A child ended by SIGKILL (9) gives 137.
            return 128 + WTERMSIG(status);
        }
        if (Now() > until) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait collects the child without leaving a
            // zombie.
            waitpid(pid, &status, 0);
            pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool Child::Running() {
    if (pid <= 0) return false;
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

Child::~Child() {
    // Pid 0 marks the child's side of ForkOnDisplay; kill(0, ...) would signal the whole process
    // group.
    if (pid > 0) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

bool XSession::XvfbInstalled() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// An early return leaves display_ at -1, which Ok() reports as not running.
XSession::XSession() {
    if (!XvfbInstalled()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = fork();
    if (server_ == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        // The pipe's write end stays open across exec, and Xvfb is told its descriptor number as
        // text.
        const std::string fd = std::to_string(fds[1]);
        // With -noreset the server keeps its state when its last client disconnects, as happens
        // between the short connections made here.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early ends the read at once instead of
    // using up the ten seconds.
    close(fds[1]);
    // Xvfb picks a free display and writes its number when it is ready for clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const double until = Now() + 10.0;
    while (Now() < until) {
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
            // The number may arrive in pieces; the newline marks its end.
            if (number.find('\n') != std::string::npos) break;
        }
    }
    close(fds[0]);
    // atoi gives 0 for text that is no number, and 0 is a valid display, so the first character is
    // checked.
    if (!number.empty() && number[0] >= '0' && number[0] <= '9') {
        display_ = std::atoi(number.c_str());
    }
}

XSession::~XSession() {
    // Skips a server that was never forked; kill(-1, ...) would signal every process it may.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        int status = 0;
        waitpid(server_, &status, 0);
    }
}

std::string XSession::Display() const {
    std::string d(":");
    d += std::to_string(display_);
    return d;
}

// The assignment prefix reaches only the first simple command, so later parts of a pipeline or
// list do not get this DISPLAY.
int XSession::Run(const std::string& command) const {
    std::string full("DISPLAY=");
    full += Display();
    full += ' ';
    full += command;
    const int status = std::system(full.c_str());
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

unsigned long XSession::FindWindow(const std::string& title, double seconds) const {
    const std::string out = TempPath("search.txt");
    const double until = Now() + seconds;
    while (Now() < until) {
        // The anchors keep "Kovra" from matching "Kovra 2"; of several matches, the first id
        // printed is taken.
        if (Run("xdotool search --name '^" + title + "$' > " + out + " 2>/dev/null") == 0) {
            std::ifstream in(out);
            unsigned long id = 0;
            if (in >> id && id != 0) {
                std::remove(out.c_str());
                return id;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::remove(out.c_str());
    return 0;
}

std::optional<Capture> XSession::Shot(unsigned long window) const {
    const std::string file = TempPath("shot.xwd");
    if (Run("xwd -silent -id " + std::to_string(window) + " > " + file + " 2>/dev/null") != 0) {
        std::remove(file.c_str());
        return std::nullopt;
    }
    auto c = ReadXwd(file);
    std::remove(file.c_str());
    return c;
}

bool SendClientMessage(const std::string& display, unsigned long to, unsigned long window,
                       const char* type, const long (&data)[5], long mask) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, type, False);
    // Format 32 means five longs in Xlib, even where a long has 64 bits.
    e.xclient.format = 32;
    for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
    const Status s = XSendEvent(d, to == 0 ? DefaultRootWindow(d) : to, False, mask, &e);
    // Waits until the server has handled the event before the connection closes.
    XSync(d, False);
    XCloseDisplay(d);
    return s != 0;
}

bool XSession::RequestClose(unsigned long window) const {
    ::Display* d = XOpenDisplay(Display().c_str());
    if (d == nullptr) return false;
    // Atoms belong to the server, not the connection, so this one stays valid in the message sent
    // over another.
    const long deleteWindow = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    XCloseDisplay(d);
    return SendClientMessage(Display(), window, window, "WM_PROTOCOLS",
                             {deleteWindow, CurrentTime, 0, 0, 0}, NoEventMask);
}

Child ForkOnDisplay(const XSession& x, const char* audioDriver) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", x.Display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", audioDriver, 1);
    }
    // Both processes return from here, so the caller must branch on the pid.
    return Child{pid};
}

std::optional<std::vector<int16_t>> ReadSamplesAndRemove(const std::string& path) {
    std::optional<std::vector<int16_t>> s;
    {
        std::ifstream in(path, std::ios::binary);
        // An empty file gives an empty vector, a missing one nothing. A trailing odd byte is
        // dropped: five bytes give two samples.
        if (in.good()) s.emplace();
        int16_t v;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s->push_back(v);
    }
    std::remove(path.c_str());
    return s;
}
