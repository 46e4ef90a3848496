// What the tests of the desktop game played in a window share: their own X server, the pauses
// between typed keys, the folders a game keeps its files in, the numbers its replays and
// kovra-run's outcome lines name, and a game taken from its title into play.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/runner_files.h"
#include "sdl/x_session.h"

// A window test on an X server of its own: skipped where there is no Xvfb, failed where Xvfb is
// there but did not start.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { REQUIRE_X_SESSION(x); }
    XSession x;
};

inline void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The names of the files in `dir`, sorted (kept replays and screenshots by their stamp: the
// oldest first); none where the folder cannot be read.
inline std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The decimal number, perhaps negative, that follows the first `label` in text, or nothing.
inline std::optional<int> NumberAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return std::nullopt;
    size_t i = at + label.size();
    const size_t start = i;
    if (i < text.size() && text[i] == '-') ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == start || (i == start + 1 && text[start] == '-')) return std::nullopt;
    return std::stoi(text.substr(start, i - start));
}

// The folders a desktop game keeps its replays and its screenshots in, and the environment that
// starts it on `x` with them.
struct Folders {
    std::string data, pictures;
    std::vector<std::string> Env(const XSession& x) const {
        return {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + data,
                "XDG_PICTURES_DIR=" + pictures, kLeakRules};
    }
};

// Takes the desktop game just started, its output going to `log`, past its title and its
// briefing's question into play: its window in `window`. A failure when the window does not show.
inline void IntoPlay(const XSession& x, const std::string& log, unsigned long& window) {
    window = x.FindWindow("Kovra", 10);
    ASSERT_NE(window, 0u) << ReadFile(log);
    ASSERT_EQ(x.Run("xdotool windowfocus --sync " + std::to_string(window) + " key x"), 0);
    Pause(400);
    ASSERT_EQ(x.Run("xdotool key n"), 0);
    Pause(1500);  // the cockpit, the calibration and the first frames
}
