// The speaker: the square wave's samples, the placement of tone calls in the stream, and the real
// SDL audio path recorded through SDL's disk driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_speaker.h"
#include "platform/window/tone_renderer.h"
#include "sdl/x_session.h"

namespace {

constexpr int kRate = 48000;

// A stretch of sound: from its first to its last non-zero sample.
struct Burst {
    size_t first;
    size_t last;
    double Ms() const { return (last - first + 1) * 1000.0 / kRate; }
};

// The bursts of a recording, split by at least 5 ms of silence.
std::vector<Burst> Bursts(const std::vector<int16_t>& s) {
    std::vector<Burst> out;
    const size_t gap = kRate / 200;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 0) continue;
        if (!out.empty() && i - out.back().last <= gap) {
            out.back().last = i;
        } else {
            out.push_back(Burst{i, i});
        }
    }
    return out;
}

// The frequency of a burst by its sign changes: two a period.
double FrequencyOf(const std::vector<int16_t>& s, const Burst& b) {
    int changes = 0;
    size_t firstChange = 0, lastChange = 0;
    for (size_t i = b.first + 1; i <= b.last; ++i) {
        if ((s[i - 1] >= 0) != (s[i] >= 0)) {
            if (changes == 0) firstChange = i;
            lastChange = i;
            ++changes;
        }
    }
    if (changes < 3) return 0.0;
    const double seconds = static_cast<double>(lastChange - firstChange) / kRate;
    return (changes - 1) / 2.0 / seconds;
}

}  // namespace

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

namespace {
// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
}  // namespace

TEST(SdlSpeaker, RecordedTonesThroughTheDiskDriverHaveTheirFrequencyAndLength) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kovra_tone_" + std::to_string(::getpid()) + ".raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file.string());

    int64_t handedBeforeFirst = 0;
    double spacingMs[2][2] = {};  // the least and the most time between each tone's two calls
    {
        SdlSpeaker speaker;
        ASSERT_TRUE(speaker.Open()) << speaker.Failure();
        SleepMs(100);
        handedBeforeFirst = speaker.SamplesRendered();
        for (int i = 0; i < 2; ++i) {
            // The calls' own spacing, which a busy machine may stretch beyond the 40 ms asked.
            const double before = SteadySeconds();
            speaker.ToneOn(i == 0 ? 440 : 880);
            const double on = SteadySeconds();
            SleepMs(40);
            const double off = SteadySeconds();
            speaker.ToneOff();
            const double after = SteadySeconds();
            spacingMs[i][0] = (off - on) * 1000;
            spacingMs[i][1] = (after - before) * 1000;
            SleepMs(100);
        }
        speaker.ToneOn(12);  // below 19 Hz: ignored
        SleepMs(100);
        speaker.ToneOff();
        SleepMs(100);
    }
    const std::optional<std::vector<int16_t>> samples = ReadSamplesAndRemove(file.string());
    ASSERT_TRUE(samples.has_value());
    const std::vector<int16_t>& s = *samples;

    const auto bursts = Bursts(s);
    ASSERT_EQ(bursts.size(), 2u);
    const int expected[] = {440, 880};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i]);
        // As long as its calls were apart, within 2 ms.
        EXPECT_GE(bursts[i].Ms(), spacingMs[i][0] - 2.0);
        EXPECT_LE(bursts[i].Ms(), spacingMs[i][1] + 2.0);
        EXPECT_GE(spacingMs[i][0], 40.0);
        EXPECT_NEAR(FrequencyOf(s, bursts[i]), expected[i], expected[i] * 0.01);
    }
    // The disk driver writes each buffer as it gets it: the first tone starts within 20 ms of the
    // samples already handed over when it was called.
    const double startsAfterCall =
        static_cast<double>(static_cast<int64_t>(bursts[0].first) - handedBeforeFirst) / kRate;
    EXPECT_GE(startsAfterCall, 0.0);
    EXPECT_LE(startsAfterCall, 0.020);
}

TEST(SdlSpeaker, WithoutAnAudioDeviceOneLineOnStderrAndSilence) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlSpeaker speaker;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(speaker.Open());
    speaker.ToneOn(440);
    speaker.ToneOff();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(speaker.IsOpen());
    EXPECT_EQ(err.rfind("kovra: no sound: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
