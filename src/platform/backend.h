// The narrow interface a back end implements: showing the framebuffer, the PC keyboard's bytes,
// the speaker, the delay and the time of day. Game code never sees this; it calls the services of
// services.h and graphics.h, which forward here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/frame_event.h"
#include "platform/time_of_day.h"

class Backend {
  public:
    virtual ~Backend() = default;

    // The screen. OpenScreen returns false with a reason when no screen can be shown.
    virtual bool OpenScreen(std::string& reason) = 0;
    virtual void CloseScreen() = 0;

    // The keyboard as the PC BIOS delivers it: an ordinary key is one byte, an extended key the
    // byte 0 followed by its scan code. KeyAvailable never waits; ReadKeyByte waits for a byte.
    virtual bool KeyAvailable() = 0;
    virtual uint8_t ReadKeyByte() = 0;
    // The keyboard flush takes a waiting keystroke away through this, both bytes of an extended
    // key. A back end that tells discarded keystrokes from read ones overrides it.
    virtual void DiscardKeystroke() {
        if (KeyAvailable() && ReadKeyByte() == 0 && KeyAvailable()) {
            ReadKeyByte();
        }
    }

    // The speaker.
    virtual void ToneOn(int hz) = 0;
    virtual void ToneOff() = 0;

    // Time.
    virtual void DelayMs(int ms) = 0;
    virtual TimeOfDayValue TimeOfDay() = 0;

    // Frames of play, for back ends that follow them.
    virtual void OnFrameEvent(FrameEvent /*event*/, uint32_t /*frame*/) {}
    // A picture the program is about to erase is to be seen first (see picture_event.h).
    virtual void OnPictureToShow() {}
};

// The back end in use. Until one is installed, a headless back end with no keys is in use.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();
