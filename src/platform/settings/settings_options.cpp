/*
 * Takes the settings' options off the command line and lays them over settings already read.
 * TakeSettingsOptions walks the arguments once and records each checked value; Over applies the
 * records to its own copy. An option not given is false or empty there and leaves the saved
 * setting alone, though a window size also resets the settings tied to it.
 */
#include "platform/settings/settings_options.h"

#include <string_view>

namespace {

constexpr int kLeastWidth = Settings::kLeastWidth, kLeastHeight = Settings::kLeastHeight,
              kLargest = Settings::kLargestSide;

}  // namespace

Settings SettingsOverrides::Over(Settings s) const {
    if (fullscreen) s.fullscreen = true;
    // A saved position or maximised state would work against the size asked for: full screen saved
    // at 10,20 with --window 800x600 becomes a centred 800x600 window.
    if (window) {
        s.size = window;
        s.fullscreen = fullscreen;  // a window size asks for a window, unless both are given
        s.maximised = false;
        s.position.reset();
    }
    if (volume) s.volume = *volume;
    if (mute) s.mute = true;
    if (picture) s.picture = *picture;
    return s;
}

bool TakeSettingsOptions(std::vector<std::string>& args, SettingsOverrides& out,
                         std::string& problem) {
    std::vector<std::string> rest;
    std::vector<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--window" || arg == "--volume" || arg == "--picture";
        if (!takesValue && arg != "--fullscreen" && arg != "--mute") {
            rest.push_back(arg);
            continue;
        }
        for (const std::string& s : seen) {
            if (s == arg) {
                problem = arg + " is given twice";
                return false;
            }
        }
        seen.push_back(arg);
        if (arg == "--fullscreen") {
            out.fullscreen = true;
            continue;
        }
        if (arg == "--mute") {
            out.mute = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            problem = arg + (arg == "--window"   ? " needs the window's size, such as 1280x960"
                             : arg == "--volume" ? " needs a volume from 0 to 100"
                                                 : " needs a mode: smooth, sharp or scanlines");
            return false;
        }
        // The next argument is the value whatever it looks like: in --volume --mute, --mute is
        // refused as a number.
        const std::string& value = args[++i];
        if (arg == "--window") {
            // 1280x960 splits into 1280 and 960; 800x600x2 leaves 600x2 as the height, which is no
            // whole number.
            const size_t x = value.find_first_of("xX");
            int w = 0, h = 0;
            if (x == std::string::npos ||
                !ReadWholeNumber(std::string_view(value).substr(0, x), kLeastWidth, kLargest, w) ||
                !ReadWholeNumber(std::string_view(value).substr(x + 1), kLeastHeight, kLargest,
                                 h)) {
                problem = "--window takes WIDTHxHEIGHT, at least 160x120, not '" + value + "'";
                return false;
            }
            out.window = WindowPlaceSize{w, h};
        } else if (arg == "--volume") {
            int v = 0;
            if (!ReadWholeNumber(value, 0, Settings::kMaxVolume, v)) {
                problem = "--volume takes a whole number from 0 to 100, not '" + value + "'";
                return false;
            }
            out.volume = v;
        } else {
            out.picture = PictureModeByName(value);
            if (!out.picture) {
                problem = "--picture takes smooth, sharp or scanlines, not '" + value + "'";
                return false;
            }
        }
    }
    // args changes only when every option was good; after a failure it is as it came, while out
    // may hold the options before the bad one.
    args = std::move(rest);
    return true;
}
