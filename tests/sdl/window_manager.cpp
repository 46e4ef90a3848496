/*
 * Finds and starts openbox for tests, then asks it to maximise a window through a client message,
 * so openbox must already be running on that display.
 */
#include "sdl/window_manager.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "sdl/x_session.h"

bool OpenboxInstalled() {
    // The shell's lookup exits with 0 only when it finds the command.
    return std::system("command -v openbox >/dev/null 2>&1") == 0;
}

Child StartOpenbox(const XSession& x, const std::string& logName) {
    Child wm = Spawn({"openbox"}, {"DISPLAY=" + x.Display()}, TempPath(logName));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return wm;
}

// True means only that the request went out; the caller must still wait for the window's size to
// change.
bool AskToMaximise(const std::string& display, unsigned long window) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) return false;
    // Atoms belong to the X server, not the connection, so both values outlive the close below.
    const long vertical = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    const long horizontal = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    XCloseDisplay(d);
    // Add the two states, as an application asks for them, to the root window where the window
    // manager listens.
    return SendClientMessage(display, 0, window, "_NET_WM_STATE", {1, vertical, horizontal, 1, 0},
                             SubstructureRedirectMask | SubstructureNotifyMask);
}
