// kovra --replay FILE: a recorded game played back in the window at the game's own pace.
#pragma once

#include <functional>
#include <string>

#include "platform/backend.h"

// Reads the replay and plays it on `window`. Exit status: 0 when the replay ran to its end (or the
// viewer stopped it with Esc, or its recording ends early, which it says); 2, with one line on
// standard error, when the file cannot be read, is no replay, is damaged or comes from another
// version; 3 when the game parted from its recording (said on standard error when it happened).
// `onDiverged` is called besides, to show it in the window.
int WatchReplay(const std::string& path, Backend& window, std::function<void()> onDiverged);
