// The PC speaker through an SDL audio device: 48 kHz mono, 480-frame buffers (10 ms, so that
// outputs that pace themselves in whole milliseconds keep the true rate). Tone calls are stamped
// with the moment they are made and sound at their exact sample, one buffer later.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/window/steady_clock.h"
#include "platform/window/tone_renderer.h"

class SdlSpeaker {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kFrames = 480;

    SdlSpeaker();
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // Opens the default audio device. Without one, says so in one line on stderr and stays silent.
    bool Open();
    void Close();
    bool IsOpen() const { return device_ != 0; }
    const std::string& Failure() const { return failure_; }

    void ToneOn(int hz);  // the window session asks for none below 19 Hz
    void ToneOff();
    // The loudness from the next buffer on: `volume` per cent of the tones' full loudness, or
    // nothing when muted (ToneRenderer::SetVolume).
    void SetVolume(int volume, bool muted);

    // Samples handed to the device so far.
    int64_t SamplesRendered();

  private:
    static void Callback(void* self, uint8_t* stream, int len);
    void Post(int hz);

    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    std::string failure_;
    std::mutex mutex_;
    SpeakerStream stream_{kSampleRate, kFrames};
};
