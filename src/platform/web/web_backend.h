// The browser back end: the picture on a canvas, the keyboard's keydown events, the speaker as a
// Web Audio tone, the delay and key waits as sleeps that hand control back to the browser, and
// the browser's clock; the window session does what both window back ends share. This header
// shows nothing of the browser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/web/web_keys.h"
#include "platform/window/screen_phase.h"
#include "platform/window/window_session.h"

class WebBackend : public WindowSession {
  public:
    // The page's canvas that shows the game and takes its keys, as a CSS selector.
    explicit WebBackend(std::string canvasSelector = "#screen");
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // Play beginning and ending, and the key reads outside play: the page's hints follow.
    void OnFrameEvent(FrameEvent event, uint32_t frame) override;
    uint8_t ReadKeyByte() override;
    // A new game begins in the same page: its screens are counted afresh from the start.
    void NewGame();
    // The play-again screen is up, until the next game: the keys read meanwhile are no game's.
    void ShowsPlayAgain();
    // The offer to continue a game left unfinished is up, until the game (NewGame).
    void ShowsContinueOffer();
    // A game brought back (continued, or stepped back) waits for a key before it plays on; then
    // play again.
    void ShowsHeld(bool held);

    WebKeyboard& Keyboard();

    // The page's side of the session (the canvas, its events, the speaker), in the .cpp.
    struct Host;

  private:
    void TellPhase(ScreenPhase phase);

    std::unique_ptr<Host> host_;
    ScreenPhases phases_;
    ScreenPhase toldPhase_ = ScreenPhase::Starting;
    bool playAgainUp_ = false;
};
