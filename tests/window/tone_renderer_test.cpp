// The speaker's samples without a sound device: the square wave, the volume, and the placement of
// tone calls in the stream.
#include "platform/window/tone_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "window/sound_bursts.h"

TEST(ToneRenderer, ATonePlaysExactlyBetweenItsSamplesAtItsFrequency) {
    for (const int hz : {440, 880}) {
        SCOPED_TRACE(hz);
        ToneRenderer r(kRate);
        r.Schedule(1000, hz);
        r.Schedule(1000 + 1920, 0);  // 40 ms
        std::vector<int16_t> s(8000);
        // Buffers of odd sizes: the changes fall wherever they fall.
        for (size_t at = 0; at < s.size();) {
            const int n = static_cast<int>(std::min<size_t>(333, s.size() - at));
            r.Render(s.data() + at, n);
            at += n;
        }
        const auto bursts = Bursts(s);
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_EQ(bursts[0].first, 1000u);
        // The low-pass lets the last edge die away within half a millisecond.
        EXPECT_GE(bursts[0].last, 2919u);
        EXPECT_LE(bursts[0].last, 2919u + 24u);
        EXPECT_NEAR(FrequencyOf(s, bursts[0]), hz, hz * 0.01);
        // A moderate volume: well under full scale, far above nothing.
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 3000);
        EXPECT_LT(peak, 12000);
    }
}

TEST(ToneRenderer, ChangesLateForTheirSampleTakeEffectAtOnceAndInOrder) {
    ToneRenderer r(kRate);
    std::vector<int16_t> s(2400);
    r.Render(s.data(), 500);
    r.Schedule(100, 440);  // already past: sounds from sample 500
    r.Schedule(1400, 0);
    r.Schedule(1000, 880);  // before the change before it: comes right after it instead
    r.Schedule(2000, 0);
    r.Render(s.data() + 500, 1900);
    const auto bursts = Bursts(s);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].first, 500u);
    EXPECT_GE(bursts[0].last, 1999u);
    EXPECT_LE(bursts[0].last, 1999u + 24u);
    EXPECT_NEAR(FrequencyOf(s, Burst{500, 1399}), 440, 10);
    EXPECT_NEAR(FrequencyOf(s, Burst{1400, 1999}), 880, 20);
}

// A sample at a lower volume is its full-loudness value times the volume, rounded to nearest with
// halves to even.
TEST(ToneRenderer, AVolumeScalesASampleRoundingHalvesToEven) {
    struct Case {
        int16_t sample;
        int volume;
        int16_t scaled;
    };
    for (const Case c : {Case{6000, 100, 6000}, Case{6000, 37, 2220}, Case{1, 50, 0}, Case{3, 50, 2},
                         Case{5, 50, 2}, Case{-3, 50, -2}, Case{-1, 50, 0}, Case{-6000, 1, -60},
                         Case{149, 1, 1}, Case{150, 1, 2}, Case{250, 1, 2}, Case{-250, 1, -2},
                         Case{6000, 0, 0}}) {
        EXPECT_EQ(ToneRenderer::Scaled(c.sample, c.volume), c.scaled)
            << c.sample << " at " << c.volume;
    }
}

// The same tones rendered at each volume: every sample is the full-loudness one scaled, so that
// the tone's pitch and length stay as they are; muted, nothing sounds; a change of volume takes
// effect at the next sample rendered.
TEST(ToneRenderer, AVolumeScalesEverySampleAndMuteSilencesThem) {
    auto render = [](int volume, bool muted, int changeAt = -1, int after = 100) {
        ToneRenderer r(kRate);
        r.SetVolume(volume, muted);
        r.Schedule(300, 440);
        r.Schedule(300 + 1920, 0);
        r.Schedule(3000, 1000);
        r.Schedule(3000 + 480, 0);
        std::vector<int16_t> s(4000);
        if (changeAt < 0) {
            r.Render(s.data(), static_cast<int>(s.size()));
        } else {
            r.Render(s.data(), changeAt);
            r.SetVolume(after, false);
            r.Render(s.data() + changeAt, static_cast<int>(s.size()) - changeAt);
        }
        return s;
    };
    const std::vector<int16_t> full = render(100, false);
    int peak = 0;
    for (const int16_t v : full) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_EQ(peak, 6000);  // today's loudness, far from full scale: nothing clips
    for (const int volume : {1, 10, 33, 50, 90, 99}) {
        SCOPED_TRACE(volume);
        const std::vector<int16_t> s = render(volume, false);
        for (size_t i = 0; i < s.size(); ++i) {
            ASSERT_EQ(s[i], ToneRenderer::Scaled(full[i], volume)) << "sample " << i;
        }
        const auto bursts = Bursts(s);
        ASSERT_EQ(bursts.size(), 2u);
        EXPECT_EQ(bursts[0].first, 300u);
        EXPECT_EQ(bursts[1].first, 3000u);
        EXPECT_NEAR(FrequencyOf(s, bursts[0]), 440, 440 * 0.01);
        EXPECT_NEAR(FrequencyOf(s, bursts[1]), 1000, 1000 * 0.01);
    }
    for (const std::vector<int16_t>& s : {render(0, false), render(100, true), render(40, true)}) {
        EXPECT_TRUE(Bursts(s).empty());
    }
    // Muted in the middle of the first tone, back to 30 per cent before the second.
    const std::vector<int16_t> changed = render(100, true, 1000, 100);
    const std::vector<int16_t> muted = render(0, true);
    for (size_t i = 0; i < changed.size(); ++i) {
        ASSERT_EQ(changed[i], i < 1000 ? 0 : full[i]) << "sample " << i;
    }
    const std::vector<int16_t> quieter = render(100, false, 1000, 30);
    for (size_t i = 0; i < quieter.size(); ++i) {
        ASSERT_EQ(quieter[i], i < 1000 ? full[i] : ToneRenderer::Scaled(full[i], 30)) << i;
    }
}

// The clock keeps tone lengths whatever the moments of the output's requests: simulated requests
// every 10 ms with jitter, or at a pace 5% slow or 1% fast, and a 40 ms tone started at many
// phases against them.
TEST(SpeakerStream, TonesKeepTheirLengthAndStartSoonAgainstJitteryRequests) {
    constexpr int kFrames = 480;
    struct Output {
        double periodMs;
        double jitterMs;
    };
    for (const Output o :
         {Output{10, 0}, Output{10, 1}, Output{10, 3}, Output{10.5, 1}, Output{9.9, 1}}) {
        for (int phase = 0; phase < 10; ++phase) {
            SCOPED_TRACE(testing::Message() << "period " << o.periodMs << " ms, jitter "
                                            << o.jitterMs << " ms, phase " << phase);
            SpeakerStream stream(kRate, kFrames);
            std::vector<int16_t> out;
            std::vector<double> requestAt;  // the moment each buffer was asked for
            uint32_t lcg = 12345u + static_cast<uint32_t>(phase);
            const double onAt = 0.5 + phase * 0.00137;  // after the clock has settled
            const double offAt = onAt + 0.040;
            bool onPosted = false, offPosted = false;
            for (int k = 0; k < 100; ++k) {
                lcg = lcg * 1664525u + 1013904223u;
                const double jitter = ((lcg >> 8) / 16777216.0 - 0.5) * 2.0 * o.jitterMs / 1000.0;
                const double now = k * o.periodMs / 1000.0 + jitter;
                if (!onPosted && onAt <= now) {
                    stream.Post(onAt, 440);
                    onPosted = true;
                }
                if (!offPosted && offAt <= now) {
                    stream.Post(offAt, 0);
                    offPosted = true;
                }
                out.resize(out.size() + kFrames);
                stream.Fill(out.data() + out.size() - kFrames, kFrames, now);
                requestAt.push_back(now);
            }
            const auto bursts = Bursts(out);
            ASSERT_EQ(bursts.size(), 1u);
            EXPECT_NEAR(bursts[0].Ms(), 40.0, 2.0);
            // An output that sounds each buffer as it is handed over (as the disk driver writes
            // it): the start's moment is its buffer's request plus its place in the buffer.
            const size_t buffer = bursts[0].first / kFrames;
            const double soundsAt =
                requestAt[buffer] + static_cast<double>(bursts[0].first % kFrames) / kRate;
            EXPECT_GE(soundsAt - onAt, 0.0);
            EXPECT_LE(soundsAt - onAt, 0.020);
        }
    }
}
