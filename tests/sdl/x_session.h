// A private X server for the window tests, and the tools that drive and watch it: starting a
// program on it, typing with xdotool, taking the screen with xwd.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/xwd_picture.h"

// A child process started with extra environment variables, its output going to `outputFile`.
struct Child {
    Child() = default;
    explicit Child(pid_t id) : pid(id) {}
    // Moved, never copied: one object ends the child.
    Child(Child&& other) noexcept : pid(other.pid) { other.pid = -1; }
    Child& operator=(Child&&) = delete;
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

// The desktop game built beside the tests, and, for the sanitizer build, the rule that what system
// libraries keep until exit is not the program's leak.
inline const std::string kKovra = std::string(KOVRA_BINARY_DIR) + "/kovra";
inline const std::string kLeakRules =
    std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") + KOVRA_SOURCE_DIR +
    "/tests/sdl/system_library_leaks.supp";

// The desktop game started on `x`'s display, its output going to a temporary file of this name,
// and its window once shown (0 when it is not there within 10 s).
struct GameWindow {
    GameWindow(const XSession& x, const std::string& logName)
        : log(TempPath(logName)),
          game(Spawn({kKovra}, {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy", kLeakRules},
                     log)),
          window(x.FindWindow("Kovra", 10)) {}
    const std::string log;
    Child game;
    const unsigned long window;
};

// Skips a window test where there is no Xvfb; fails it where Xvfb is there but did not start.
#define REQUIRE_X_SESSION(x)                                                 \
    if (!XSession::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed"; \
    ASSERT_TRUE((x).Ok()) << "Xvfb is installed but did not start";

// Forks a child that runs on `x`'s display with this SDL audio driver: its pid in the parent, 0 in
// the child.
Child ForkOnDisplay(const XSession& x, const char* audioDriver = "dummy");

// Sends `window` a client message of this type with these five longs, to `to` with this event mask
// (as a desktop's title bar or close button does); false when it could not be sent.
bool SendClientMessage(const std::string& display, unsigned long to, unsigned long window,
                       const char* type, const long (&data)[5], long mask);

// The 16-bit samples of a raw sound file (SDL's disk audio driver writes them), nothing when it
// cannot be read; the file is removed.
std::optional<std::vector<int16_t>> ReadSamplesAndRemove(const std::string& path);
