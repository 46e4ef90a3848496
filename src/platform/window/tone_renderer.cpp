#include "platform/window/tone_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

ToneRenderer::ToneRenderer(int sampleRate)
    : rate_(sampleRate),
      alpha_(1.0 - std::exp(-2.0 * std::numbers::pi * kLowPassHz / sampleRate)) {}

void ToneRenderer::Schedule(int64_t at, int hz) {
    if (!changes_.empty()) {
        at = std::max(at, changes_.back().at);
    }
    changes_.push_back(Change{at, std::max(hz, 0)});
}

void ToneRenderer::Render(int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        while (!changes_.empty() && changes_.front().at <= position_) {
            const int hz = changes_.front().hz;
            if (hz != hz_) {
                hz_ = hz;
                phase_ = 0.0;  // every tone starts on a rising edge
            }
            changes_.pop_front();
        }
        double x = 0.0;
        if (hz_ != 0) {
            x = phase_ < 0.5 ? kAmplitude : -kAmplitude;
            phase_ += hz_ / rate_;
            phase_ -= std::floor(phase_);
        }
        filtered_ += alpha_ * (x - filtered_);
        if (std::fabs(filtered_) < 0.5) {
            filtered_ = 0.0;  // silence is exactly zero
        }
        const auto full = static_cast<int16_t>(std::lrint(filtered_));
        out[i] = volume_ == 100 ? full : Scaled(full, volume_);
        ++position_;
    }
}

void ToneRenderer::SetVolume(int volume, bool muted) {
    volume_ = muted ? 0 : std::clamp(volume, 0, 100);
}

int16_t ToneRenderer::Scaled(int16_t sample, int volume) {
    // The quotient of two whole numbers whose exact value is a half is a double exactly, so that
    // nearbyint (in the default rounding mode) takes halves to even.
    return static_cast<int16_t>(std::nearbyint(sample * std::clamp(volume, 0, 100) / 100.0));
}

void AudioClock::OnRequest(double now, int64_t position, bool silent) {
    const double drift = position - (anchorPosition_ + (now - anchorAt_) * rate_);
    // Even while a tone sounds, an output far off the map (it stalled, or was resumed) moves it.
    if (!started_ || silent || std::fabs(drift) > 4.0 * frames_) {
        started_ = true;
        anchorAt_ = now;
        anchorPosition_ = position;
    }
}

int64_t AudioClock::SampleAt(double t) const {
    if (!started_) {
        return -1;
    }
    return anchorPosition_ + frames_ + std::llrint((t - anchorAt_) * rate_);
}

void SpeakerStream::Fill(int16_t* out, int frames, double now) {
    const int64_t start = renderer_.Position();
    clock_.OnRequest(now, start, requests_.empty() && !renderer_.Sounding());
    // Every call whose sample falls in this buffer (or was missed) is placed; later ones wait
    // for the next buffer.
    while (!requests_.empty()) {
        const int64_t at = clock_.SampleAt(requests_.front().at);
        if (at >= start + frames) {
            break;
        }
        renderer_.Schedule(at, requests_.front().hz);
        requests_.pop_front();
    }
    renderer_.Render(out, frames);
}
