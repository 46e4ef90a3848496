// The speaker as samples: a square wave switched on and off at exact sample positions, and the
// clock that turns the moments of the game's tone calls into those positions. Nothing here knows
// about SDL.
#pragma once

#include <cstdint>
#include <deque>

class ToneRenderer {
  public:
    static constexpr double kAmplitude = 6000.0;  // of 32767: a moderate volume
    static constexpr double kLowPassHz = 6000.0;  // takes the edge off the square wave

    explicit ToneRenderer(int sampleRate);

    // From sample `at` on, sound `hz` (0 for silence). Positions already rendered take effect at
    // the next sample rendered; a change never comes before an earlier one.
    void Schedule(int64_t at, int hz);
    // Renders the next `frames` samples, mono.
    void Render(int16_t* out, int frames);
    // The loudness of the samples rendered from now on: `volume` per cent (0..100, 100 the
    // loudness above) of each sample, rounded to nearest with halves to even; nothing when muted.
    // A tone's pitch and length do not change with it.
    void SetVolume(int volume, bool muted);
    // A sample at full loudness at `volume` per cent.
    static int16_t Scaled(int16_t sample, int volume);
    int64_t Position() const { return position_; }
    bool Sounding() const { return hz_ != 0; }

  private:
    struct Change {
        int64_t at;
        int hz;
    };
    std::deque<Change> changes_;
    double rate_;
    double alpha_;
    int64_t position_ = 0;
    int hz_ = 0;
    double phase_ = 0.0;  // in periods, 0..1
    double filtered_ = 0.0;
    int volume_ = 100;  // per cent; 0 when muted
};

// Maps moments (seconds on a steady clock) to sample positions of an output that asks for
// `frames` samples at a time. The map runs at the nominal rate from an anchor: the moment and the
// position of one request. It is anchored anew at every request made in silence, so that a tone
// starts one buffer after its call whatever the output's drift, and it holds still while a tone is
// on, so that the tone's length in samples is exactly that of its call's.
class AudioClock {
  public:
    AudioClock(int sampleRate, int frames) : rate_(sampleRate), frames_(frames) {}

    // The output asks at moment `now` for the buffer that starts at sample `position`; `silent`
    // tells that nothing sounds or waits to sound, so that the map may move.
    void OnRequest(double now, int64_t position, bool silent);
    // The sample at which an event of moment `t` sounds; -1 before the first request.
    int64_t SampleAt(double t) const;

  private:
    double rate_;
    int frames_;
    bool started_ = false;
    double anchorAt_ = 0;
    int64_t anchorPosition_ = 0;
};

// The speaker's sample stream: tone calls stamped with their moments, placed by the clock and
// rendered by the renderer, a buffer at a time. Not thread-safe: its owner locks.
class SpeakerStream {
  public:
    SpeakerStream(int sampleRate, int frames) : renderer_(sampleRate), clock_(sampleRate, frames) {}

    void Post(double at, int hz) { requests_.push_back(Request{at, hz}); }
    // The output asks at moment `now` for the next `frames` samples.
    void Fill(int16_t* out, int frames, double now);
    int64_t Position() const { return renderer_.Position(); }
    void SetVolume(int volume, bool muted) { renderer_.SetVolume(volume, muted); }

  private:
    struct Request {
        double at;
        int hz;
    };
    std::deque<Request> requests_;
    ToneRenderer renderer_;
    AudioClock clock_;
};
