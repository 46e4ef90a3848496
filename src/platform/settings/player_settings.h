// The player's settings while the program runs: what this run uses (the file's settings with the
// command line's over them), the changes the player makes with the program's keys, and the window
// as the player leaves it. Each change is kept in the settings file at once, and only the setting
// changed: a value the command line set for this run is never written for it. Nothing here knows
// a back end; the back ends apply what it says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/settings/settings_file.h"
#include "platform/settings/settings_options.h"

// Where the window starts: at a place, or centred on the first desktop.
struct WindowStart {
    bool centred = true;
    int x = 0, y = 0, w = 0, h = 0;
    bool maximised = false;
    bool fullscreen = false;
    bool operator==(const WindowStart&) const = default;
};

// A desktop's usable rectangle, as the window system gives it.
struct DesktopRect {
    int x, y, w, h;
};

// The window's start for `s` on the desktops that exist now: the size kept (`fallback` when none
// is set), but no larger than the desktop it goes on; the place kept, moved wholly onto the
// desktop that holds the most of the window, or centred on the first desktop when none holds any
// of it (or no place is set).
WindowStart PlaceWindow(const Settings& s, const std::vector<DesktopRect>& desktops,
                        WindowPlaceSize fallback);

class PlayerSettings {
  public:
    // How much a volume key changes the volume.
    static constexpr int kVolumeStep = 10;

    // The settings `store` read (none: nothing is kept) with `forThisRun`'s options over them.
    PlayerSettings(SettingsStore* store, const SettingsOverrides& forThisRun);
    PlayerSettings() : PlayerSettings(nullptr, SettingsOverrides{}) {}

    // What this run uses.
    const Settings& Now() const { return now_; }

    // The program's keys: each changes this run's setting and keeps it, and returns the note for
    // the window's title ("volume 60", "sound off", "picture: sharp").
    std::string VolumeDown();
    std::string VolumeUp();
    std::string ToggleMute();
    std::string NextPicture();

    // The window as the player leaves it (a window in full screen: its size and place before
    // it): kept when it differs from how it started (its place by more than a window manager's
    // frame).
    void WindowLeft(const WindowStart& left);
    // How the window started, for WindowLeft's comparison.
    void WindowStarted(const WindowStart& started) { started_ = started; }

  private:
    template <typename Change>
    void Keep(Change change);
    std::string SoundNote() const;

    SettingsStore* store_;
    Settings now_;
    bool failed_ = false;  // a failed save is said once a run
    std::optional<WindowStart> started_;
};
