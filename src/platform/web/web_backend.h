// The browser back end: the picture on a canvas, the keyboard's keydown events, the speaker as a
// Web Audio tone, the delay and key waits as sleeps that hand control back to the browser, and
// the browser's clock. This header shows nothing of the browser.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/web/web_keys.h"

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

    WebKeyboard& Keyboard() { return keyboard_; }

  private:
    bool Dirty() const;
    void PresentIfDue();
    void Present();
    void WaitUntil(double deadlineMs, bool untilKey);
    void Yield(double ms);

    std::string canvas_;
    bool open_ = false;
    WebKeyboard keyboard_;
    uint32_t shownVersion_ = 0;
    bool mustRedraw_ = true;
    double lastPresentMs_ = -1e9;
    double lastYieldMs_ = 0;
};
