// Requests to a window manager running on a test's X server, as a desktop's title bar makes them.
#pragma once

#include <string>

// Asks the window manager of `display` to maximise `window`; false when the request could not be
// sent.
bool AskToMaximise(const std::string& display, unsigned long window);
