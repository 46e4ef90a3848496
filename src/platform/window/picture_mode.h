// How the picture fills the window: the player's choice of look.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

enum class PictureMode : uint8_t {
    kSmooth,     // enlarged by whole factors with nearest neighbour, then scaled linearly
    kSharp,      // every window pixel the colour of one picture pixel, nearest neighbour
    kScanlines,  // sharp, with the last window row of each picture row three or more high darkened
};
inline constexpr PictureMode kPictureModes[] = {PictureMode::kSmooth, PictureMode::kSharp,
                                                PictureMode::kScanlines};

// "smooth", "sharp", "scanlines".
constexpr std::string_view PictureModeName(PictureMode mode) {
    switch (mode) {
        case PictureMode::kSharp:
            return "sharp";
        case PictureMode::kScanlines:
            return "scanlines";
        case PictureMode::kSmooth:
            break;
    }
    return "smooth";
}

// The mode of a name in any case; none for another name.
constexpr std::optional<PictureMode> PictureModeByName(std::string_view name) {
    for (const PictureMode m : kPictureModes) {
        const std::string_view n = PictureModeName(m);
        bool same = n.size() == name.size();
        for (size_t i = 0; same && i < n.size(); ++i) {
            const char c =
                name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
            same = c == n[i];
        }
        if (same) return m;
    }
    return std::nullopt;
}

// The mode after `mode`, the last one followed by the first: the picture key's cycle.
constexpr PictureMode NextPictureMode(PictureMode mode) {
    const auto i = static_cast<size_t>(mode) + 1;
    return i < std::size(kPictureModes) ? kPictureModes[i] : kPictureModes[0];
}
