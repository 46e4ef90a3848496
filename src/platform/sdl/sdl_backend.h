// The desktop back end: the picture in a resizable window, the PC keyboard, the speaker, the
// delay and the clock, through SDL; the window session does what both window back ends share.
// This header shows nothing of SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/window/window_session.h"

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

  private:
    struct Host;
    std::unique_ptr<Host> host_;
};
