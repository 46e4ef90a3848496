/*
 * Works out where the window starts and applies the player's changes to both this run and the
 * settings file. Every change goes through Keep, which alters the run's settings and a separate
 * copy of the store's, so command line values stay out of the file.
 */
#include "platform/settings/player_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/settings/settings_options.h"

namespace {

int64_t Overlap(const DesktopRect& d, int x, int y, int w, int h) {
    const int64_t ox = std::max(0, std::min(x + w, d.x + d.w) - std::max(x, d.x));
    const int64_t oy = std::max(0, std::min(y + h, d.y + d.h) - std::max(y, d.y));
    // Zero when they only touch or lie apart; the area is multiplied in 64 bits.
    return ox * oy;
}

}  // namespace

WindowStart PlaceWindow(const Settings& s, const std::vector<DesktopRect>& desktops,
                        WindowPlaceSize fallback) {
    WindowStart start;
    start.fullscreen = s.fullscreen;
    start.maximised = s.maximised;
    const WindowPlaceSize size = s.size.value_or(fallback);
    start.w = size.w;
    start.h = size.h;
    if (desktops.empty()) {
        return start;
    }
    const DesktopRect* on = &desktops.front();
    if (s.position) {
        int64_t most = 0;
        for (const DesktopRect& d : desktops) {
            const int64_t o = Overlap(d, s.position->x, s.position->y, size.w, size.h);
            // Strictly more, so on a tie the earlier desktop wins.
            if (o > most) {
                most = o;
                on = &d;
            }
        }
        start.centred = most == 0;
    }
    // The lower bound of 1 on the limit keeps std::clamp's range valid even for a desktop of no
    // size.
    start.w = std::clamp(start.w, 1, std::max(1, on->w));
    start.h = std::clamp(start.h, 1, std::max(1, on->h));
    if (!start.centred) {
        // Not centred means a position is set and overlaps this desktop. The size is already cut
        // to fit: 800 wide at x 1500 on a desktop from 0 to 1920 moves to 1120.
        start.x = std::clamp(s.position->x, on->x, on->x + on->w - start.w);
        start.y = std::clamp(s.position->y, on->y, on->y + on->h - start.h);
    }
    return start;
}

PlayerSettings::PlayerSettings(SettingsStore* store, const SettingsOverrides& forThisRun)
    : store_(store), now_(forThisRun.Over(store != nullptr ? store->Current() : Settings{})) {}

template <typename Change>
void PlayerSettings::Keep(Change change) {
    // The change runs twice, so it must set a fixed value, not step from the one it finds. A
    // failed save leaves it in force for this run.
    change(now_);
    if (store_ == nullptr || store_->Path().empty()) {
        return;  // nowhere to keep it: said once, at the start
    }
    Settings kept = store_->Current();
    change(kept);
    std::string why;
    if (!store_->Save(kept, why) && !failed_) {
        failed_ = true;
        std::fprintf(stderr, "kovra: the settings could not be kept in %s: %s\n",
                     store_->Path().c_str(), why.c_str());
    }
}

std::string PlayerSettings::SoundNote() const {
    const std::string volume = "volume " + std::to_string(now_.volume);
    return now_.mute ? volume + " (sound off)" : volume;
}

std::string PlayerSettings::VolumeDown() {
    const int v = std::max(0, now_.volume - kVolumeStep);
    Keep([v](Settings& s) { s.volume = v; });
    return SoundNote();
}

std::string PlayerSettings::VolumeUp() {
    // Steps from this run's volume: with 30 from the command line and 80 in the file, both become
    // 40. At 95 it stops at 100. Mute is left as it is.
    const int v = std::min(Settings::kMaxVolume, now_.volume + kVolumeStep);
    Keep([v](Settings& s) { s.volume = v; });
    return SoundNote();
}

std::string PlayerSettings::ToggleMute() {
    const bool mute = !now_.mute;
    Keep([mute](Settings& s) { s.mute = mute; });
    return mute ? "sound off" : "sound on, volume " + std::to_string(now_.volume);
}

std::string PlayerSettings::NextPicture() {
    const PictureMode mode = NextPictureMode(now_.picture);
    Keep([mode](Settings& s) { s.picture = mode; });
    return "picture: " + std::string(PictureModeName(mode));
}

void PlayerSettings::WindowLeft(const WindowStart& left) {
    // A window manager moves a new window by its frame; a window moved no further than that,
    // and otherwise as it started, was not moved by the player (and kept, it would creep).
    constexpr int kFrame = 64;
    // Without a WindowStarted call there is nothing to compare with, and the window is always
    // kept.
    if (started_ && left.w == started_->w && left.h == started_->h &&
        left.fullscreen == started_->fullscreen && left.maximised == started_->maximised &&
        std::abs(left.x - started_->x) <= kFrame && std::abs(left.y - started_->y) <= kFrame) {
        return;  // as it started: the player changed nothing of it
    }
    Keep([&left](Settings& s) {
        s.fullscreen = left.fullscreen;
        s.maximised = left.maximised;
        s.size = WindowPlaceSize{left.w, left.h};
        s.position = WindowPlacePosition{left.x, left.y};
    });
}
