// What a window back end does for the window session: its system's clock, events and drawing. The
// session (window_session.h) decides everything else: the pause, the pacing of pictures, the
// program's own keys, the waits and the game's clock. A key press the system reports is mapped once
// onto a PC key and handed to the session's TakeKeyPress; what the session lets through becomes
// the keyboard's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/key_buffer.h"
#include "platform/window/picture_changes.h"

class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // The window (or the page's canvas), the speaker and the keyboard's events: false with the
    // reason when there is no screen to show.
    virtual bool OpenWindow(std::string& reason) = 0;
    virtual void CloseWindow() = 0;

    // A steady clock, in milliseconds; and the system's time of day, in milliseconds since
    // 1970 (the session takes the time spent paused from it).
    virtual double NowMs() = 0;
    virtual double WallClockMs() = 0;
    // The display's refresh period, in milliseconds (the pictures' pace).
    virtual double RefreshMs() = 0;

    // Takes the events at hand (key presses go to the session), without waiting.
    virtual void PollEvents() = 0;
    // Takes events until `untilMs`, returning at the first event or at `untilMs`, not before (the
    // last moments are slept finely); returns at once when `untilMs` has passed.
    virtual void WaitForEvents(double untilMs) = 0;
    // How long a wait for a key sleeps at most: a host whose system hands over its events only
    // while the program sleeps (the browser) looks at the keys once a refresh; one whose waits
    // end at the first event need not.
    virtual double KeyWaitSliceMs() { return 1e9; }

    // Whether the picture can be seen at all (the window neither hidden nor minimised, the page
    // not hidden).
    virtual bool PictureVisible() = 0;
    // Gets ready to draw a picture: false when the window takes none now (tried again, whole, a
    // refresh later); `whole` set when the window lost its pixels (resized, made anew).
    virtual bool BeginPicture(bool& whole) = 0;
    // Draws the framebuffer's changed rectangles (all of it, the bars too, when `whole`), each
    // colour halved when `dimmed`, and sends them to the screen: false when the window lost them
    // (all of it is drawn at the next refresh).
    virtual bool DrawPicture(const std::vector<PictureRect>& changes, bool whole, bool dimmed) = 0;
    // After a picture that is to stand on the screen before the program goes on (one about to be
    // erased): returns once the system has shown it.
    virtual void PictureShown() {}

    // The keyboard's buffer, that the keys the session lets through fill.
    virtual KeyBuffer& Keys() = 0;

    // The speaker: a tone at `hz` (19 Hz or more), or silence at 0.
    virtual void SetTone(int hz) = 0;
    // The window says the game is paused, or shows its title with a short note after it (none
    // when empty).
    virtual void ShowState(bool paused, const std::string& note) = 0;
    // Full screen, or back to the window as it was.
    virtual void ToggleFullscreen() = 0;
    // The screenshot key: saves the picture, and says in a short note where it went, or why not.
    virtual void SaveScreenshot(std::string& note) = 0;
};
