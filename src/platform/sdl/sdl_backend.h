// The desktop back end: the picture in a resizable window, the PC keyboard, the speaker, the delay
// and the clock, through SDL. This header shows nothing of SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"

class SdlKeyboard;

class SdlBackend : public Backend {
  public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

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

    // The window's title ("Kovra" unless set); notes such as F12's are shown after it.
    void SetTitle(const std::string& title);

    // How many pictures have been shown so far.
    uint64_t PresentCount() const;
    // The picture shown dimmed (each colour channel halved, as for a paused game) or in its own
    // colours; changing it redraws the whole window at the next refresh slot.
    void SetDimmed(bool dimmed);
    bool Dimmed() const;
    // Draws the whole window again at the next refresh slot.
    void RedrawAll();
    // Shows the current picture at the next refresh slot, waiting for it, and returns once it
    // is on the screen; then no other picture replaces it before a refresh has passed. Does
    // nothing while the window is hidden or minimised.
    void ShowNow();
    // The keyboard that the window's events feed.
    SdlKeyboard& Keyboard();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
