// The desktop back end: the picture in a resizable window, the PC keyboard, the speaker, the
// delay and the clock, through SDL; the window session does what both window back ends share.
// This header shows nothing of SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/window/window_session.h"

class PlayerSettings;
class SdlKeyboard;

class SdlBackend : public WindowSession {
  public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // The window's title ("Kovra" unless set); notes such as F12's are shown after it.
    void SetTitle(const std::string& title);
    // The keyboard that the window's events feed.
    SdlKeyboard& Keyboard();
    // The player's settings, before OpenScreen: the speaker's volume, the picture's mode, where
    // and how the window starts, the key map; the program's keys change them (F7 and F8 the
    // volume, F9 the sound off or on, F10 the picture mode, each said in the window's title), and
    // the window is kept as the player leaves it. Without them: the defaults, nothing kept.
    void UseSettings(PlayerSettings& settings);

  private:
    struct Host;
    std::unique_ptr<Host> host_;
};
