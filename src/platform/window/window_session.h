// The window session: what a game in a window adds to the PC, for both window back ends (the
// desktop's and the page's), over the small WindowHost each implements. It is the Backend the game
// talks to:
//   - the Pause key and the pause while unseen (pause.h): the program is held while paused, the
//     picture dimmed, no tone, no time passing for the game; the press that ends a pause never
//     reaches the game, with its text and its repeats;
//   - waits (delays, key waits) whose deadline stretches by the time paused meanwhile, and the
//     time of day less the time paused;
//   - the pictures: shown at most once a display refresh, only where the framebuffer changed,
//     and the picture about to be erased shown first (OnPictureToShow);
//   - the program's own keys (PlatformKeyOf: full screen, screenshot, pause) and any others
//     added with AddProgramKey; and screens of the program's own run through RunProgramScreen.
// Nothing here knows SDL or the browser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/pc/pc_keyboard.h"
#include "platform/window/pause.h"
#include "platform/window/picture_changes.h"
#include "platform/window/present_pacer.h"
#include "platform/window/window_host.h"

class PlayerSettings;

// A key press as a window back end maps it, once: the PC key (kModifier for Shift, Ctrl, Alt, the
// system and the lock keys alone), its modifiers and what the platform makes of it.
struct WindowKeyPress {
    PcKey key = PcKey::kNone;
    PcModifiers mods;
    PlatformKey platform = PlatformKey::kNone;
    bool repeat = false;
};

// Where a back end's keyboard hands each key press before the keyboard makes its bytes.
class KeyGate {
  public:
    virtual ~KeyGate() = default;
    // True when the press goes no further: the game sees neither it nor the text it types.
    virtual bool TakeKeyPress(const WindowKeyPress& press) = 0;
};

// Tones under this are not heard: a request for one changes nothing.
inline constexpr int kLowestToneHz = 19;

class WindowSession : public Backend, public KeyGate {
  public:
    explicit WindowSession(WindowHost* host = nullptr);
    // The host, if it could not be given at construction (a back end that is its own host's owner).
    void UseHost(WindowHost& host) { host_ = &host; }

    // The Backend.
    bool OpenScreen(std::string& reason) override;
    void CloseScreen() override;
    bool KeyAvailable() override;
    uint8_t ReadKeyByte() override;
    void ToneOn(int hz) override;
    void ToneOff() override;
    void DelayMs(int ms) override;
    TimeOfDayValue TimeOfDay() override;
    // Play beginning and ending: during play, a window the player cannot see pauses the game.
    void OnFrameEvent(FrameEvent event, uint32_t frame) override;
    // Shows the picture now, the one before it having had its display refresh.
    void OnPictureToShow() override;

    // The back end's reports.
    bool TakeKeyPress(const WindowKeyPress& press) override;
    // Whether the player can see the game (shown, not minimised, holding the keyboard).
    void SetSeen(bool seen);
    // The window lost what it showed (exposed, resized, its surface made anew): the next
    // picture is drawn whole.
    void RedrawAll() { pacer_.RedrawAll(); }
    // The display's refresh may have changed (the window went to another display).
    void ReadRefresh();

    // Whether losing sight of the window pauses play (it does unless turned off: a watched
    // replay has no keys to wait for).
    void SetPausesWhenUnseen(bool pauses);
    bool Paused() const { return pause_.Paused(); }
    // Whether Esc during play pauses as the Pause key does (the game ignores Esc in play), for a
    // keyboard without a Pause key. It does unless turned off: Esc stops a watched replay.
    void SetEscapePausesPlay(bool pauses) { escapePausesPlay_ = pauses; }

    // More keys of the program's own: `matches` says which presses are the key (fresh ones and
    // repeats: a repeat never acts, but goes no further either); `act` runs at a fresh press.
    // Such a key works while paused only when `whilePaused`; otherwise, while paused, it is a
    // key like any other and ends the pause.
    void AddProgramKey(std::function<bool(const WindowKeyPress&)> matches, std::function<void()> act,
                       bool whilePaused = false);
    // F7..F10, the settings' keys, which work while paused too: each changes `settings` by its
    // step, `apply` puts the change into effect, a new look redraws the whole picture, and the
    // note of what the key did is shown.
    void AddSettingsKeys(PlayerSettings& settings, std::function<void()> apply);
    // Runs a screen of the program's own (drawn by the caller into the framebuffer with the game's
    // graphics): the pictures are shown as it changes them, and every key press but the program's
    // keys goes to `onKey` instead of the game, until `onKey` returns false. The game's clock
    // stands still meanwhile; nothing is left in the keyboard for the game.
    // With `dimmed`, the picture stands dimmed meanwhile, as paused (a game brought back waits
    // so for the player).
    void RunProgramScreen(const std::function<bool(const WindowKeyPress&)>& onKey,
                          bool dimmed = false);

    // A note shown after the window's title for a few seconds (F12's).
    void ShowNote(const std::string& note);
    const std::string& Note() const { return note_; }

    // How many pictures have been shown so far.
    uint64_t PresentCount() const { return pacer_.Shown(); }

  private:
    struct ProgramKey {
        std::function<bool(const WindowKeyPress&)> matches;
        std::function<void()> act;
        bool whilePaused;
    };
    static constexpr double kForever = PresentPacer::kNever;

    void Pump();
    void Wait(double untilMs);
    void AfterEvents();
    void HoldWhilePaused();
    void FollowSpeaker();
    void ShowState();
    double PresentDueMs() const;
    void PresentIfDue();
    bool Look();
    void ShowNow();
    void WaitUntil(double deadlineMs, bool untilKey);
    void SetDimmed(bool dimmed);
    // All the time the game's clock stood still until `nowMs`: paused, or on a program screen.
    double PausedMs(double nowMs) const;

    WindowHost* host_;
    bool open_ = false;
    PauseState pause_;
    bool pausesWhenUnseen_ = true;
    bool escapePausesPlay_ = true;
    bool holding_ = false;
    PresentPacer pacer_;
    ShownPicture shown_;
    bool dimmed_ = false;
    // Time spent showing pictures since the last delay or key wait: on the adapter a picture cost
    // nothing to show, so the next frame delay gives this time back (see DelayMs).
    double presentingSinceDelayMs_ = 0;
    std::vector<ProgramKey> programKeys_;
    const std::function<bool(const WindowKeyPress&)>* screenKeys_ = nullptr;
    bool screenDone_ = false;
    double screenFromMs_ = 0;
    double screensMs_ = 0;  // the program screens that have ended
    std::string note_;
    double noteUntilMs_ = 0;
};
