// The command line's options that set a setting for one run, without writing it: --fullscreen,
// --window WxH, --volume N, --mute and --picture MODE.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/settings/settings.h"

// The options, one a line, for --help.
inline constexpr const char* kSettingsHelp =
    "  --fullscreen      start in full screen\n"
    "  --window WxH      start in a window of W x H pixels, such as 1280x960\n"
    "  --volume N        the speaker's volume, 0 to 100 (100: the full loudness)\n"
    "  --mute            no sound\n"
    "  --picture MODE    smooth, sharp or scanlines\n"
    "These set a setting for this run only; the settings file keeps the player's own.\n";

struct SettingsOverrides {
    bool fullscreen = false;
    std::optional<WindowPlaceSize> window;
    std::optional<int> volume;
    bool mute = false;
    std::optional<PictureMode> picture;

    // The settings with these options over them.
    Settings Over(Settings s) const;
    bool operator==(const SettingsOverrides&) const = default;
};

// Takes the settings' options (and the value after each that has one) out of `args`, leaving the
// other arguments in their order. False, with what is wrong in `problem`, for a bad or missing
// value, or an option given twice.
bool TakeSettingsOptions(std::vector<std::string>& args, SettingsOverrides& out,
                         std::string& problem);
