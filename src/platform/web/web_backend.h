// The browser back end: the picture on a canvas, the keyboard's keydown events, the speaker as a
// Web Audio tone, the delay and key waits as sleeps that hand control back to the browser, and
// the browser's clock. This header shows nothing of the browser.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/web/web_keys.h"
#include "platform/window/pause.h"
#include "platform/window/picture_changes.h"
#include "platform/window/present_pacer.h"
#include "platform/window/screen_phase.h"

class WebBackend : public Backend {
  public:
    // The page's canvas that shows the game and takes its keys, as a CSS selector.
    explicit WebBackend(std::string canvasSelector = "#screen");
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    bool OpenScreen(std::string& reason) override;
    void CloseScreen() override;
    bool KeyAvailable() override;
    uint8_t ReadKeyByte() override;
    void ToneOn(int hz) override;
    void ToneOff() override;
    void DelayMs(int ms) override;
    TimeOfDayValue TimeOfDay() override;
    // Play beginning and ending: the page's hints follow, and during play a hidden tab or a
    // canvas without the keyboard pauses the game.
    void OnFrameEvent(FrameEvent event, uint32_t frame) override;
    // Shows the picture now, the one before it having had its display refresh.
    void OnPictureToShow() override;

    WebKeyboard& Keyboard() { return keyboard_; }
    // F12: the picture, enlarged to 1280x960, offered to the page as a PNG to download.
    void SaveScreenshot();
    // The Pause key, and the keys while paused: true when the press goes no further (see
    // PauseState); the page keeps such a press from the browser.
    bool TakePauseKey(std::string_view key, bool repeat, bool fullscreenToggle);
    // The tab shown or hidden, the canvas given or losing the keyboard.
    void SetSight(bool tabVisible, bool canvasFocused);

    // The picture shown dimmed (each colour channel halved, as for a paused game) or in its own
    // colours; changing it redraws the whole canvas at the next refresh slot.
    void SetDimmed(bool dimmed);
    bool Dimmed() const { return dimmed_; }
    // Draws the whole canvas again at the next refresh slot.
    void RedrawAll();
    // Shows the current picture at the next refresh slot, waiting for it, and returns once the
    // browser has painted it; then no other picture replaces it before a refresh has passed.
    // Does nothing while the page is hidden.
    void ShowNow();

  private:
    bool Dirty() const;
    void PresentIfDue();
    void Present();
    void WaitUntil(double deadlineMs, bool untilKey);
    void Yield(double ms);
    void HoldWhilePaused();
    void FollowSpeaker();
    void TellPhase(ScreenPhase phase);

    std::string canvas_;
    bool open_ = false;
    WebKeyboard keyboard_;
    PresentPacer pacer_;
    ShownPicture shown_;
    std::vector<uint32_t> rgba_ = std::vector<uint32_t>(640 * 350);  // the picture as the canvas's
    int scaleX_ = 0, scaleY_ = 0;  // the canvas's pixels: the picture enlarged by these
    double lastYieldMs_ = 0;
    PauseState pause_;
    bool holding_ = false;
    bool dimmed_ = false;
    bool tabVisible_ = true;
    bool canvasFocused_ = true;
    int speakerHz_ = 0;
    ScreenPhases phases_;
    ScreenPhase toldPhase_ = ScreenPhase::Starting;
};
