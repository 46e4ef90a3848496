// A back end that wraps another and hands it every call unchanged; the recorder and the replayer
// build on it and override only the calls they watch or answer themselves.
#pragma once

#include <cstdint>
#include <string>

#include "platform/backend.h"

class WrappingBackend : public Backend {
  public:
    explicit WrappingBackend(Backend& inner) : inner_(inner) {}

    Backend& Inner() { return inner_; }

    bool OpenScreen(std::string& reason) override { return inner_.OpenScreen(reason); }
    void CloseScreen() override { inner_.CloseScreen(); }
    bool KeyAvailable() override { return inner_.KeyAvailable(); }
    uint8_t ReadKeyByte() override { return inner_.ReadKeyByte(); }
    void DiscardKeystroke() override { inner_.DiscardKeystroke(); }
    void ToneOn(int hz) override { inner_.ToneOn(hz); }
    void ToneOff() override { inner_.ToneOff(); }
    void DelayMs(int ms) override { inner_.DelayMs(ms); }
    TimeOfDayValue TimeOfDay() override { return inner_.TimeOfDay(); }
    void OnFrameEvent(FrameEvent event, uint32_t frame) override {
        inner_.OnFrameEvent(event, frame);
    }
    void OnPictureToShow() override { inner_.OnPictureToShow(); }

  protected:
    Backend& inner_;
};
