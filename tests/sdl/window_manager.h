// Requests to a window manager running on a test's X server, as a desktop's title bar makes them.
#pragma once

#include <string>

#include "sdl/x_session.h"

// Whether openbox, the window manager these tests run, is installed.
bool OpenboxInstalled();

// Skips a test that needs a window manager where openbox is not installed.
#define REQUIRE_OPENBOX() \
    if (!OpenboxInstalled()) GTEST_SKIP() << "openbox (a window manager) is not installed";

// Starts openbox on `x`'s display, its output going to a temporary file of this name, and gives it
// half a second to take the screen.
Child StartOpenbox(const XSession& x, const std::string& logName);

// Asks the window manager of `display` to maximise `window`; false when the request could not be
// sent.
bool AskToMaximise(const std::string& display, unsigned long window);
