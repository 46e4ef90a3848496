// The speaker: the real SDL audio path recorded through SDL's disk driver.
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
#include "window/sound_bursts.h"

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

// The least and the most time between a tone's two calls, which a busy machine may stretch beyond
// the 40 ms asked, and the samples the output had rendered around each call.
struct CallSpacing {
    double leastMs = 0, mostMs = 0;
    int64_t renderedAroundOn[2] = {}, renderedAroundOff[2] = {};
};

// A 40 ms tone of `hz`, then 100 ms of silence.
CallSpacing PlayTone(SdlSpeaker& speaker, int hz) {
    CallSpacing c;
    c.renderedAroundOn[0] = speaker.SamplesRendered();
    const double before = SteadySeconds();
    speaker.ToneOn(hz);
    const double on = SteadySeconds();
    c.renderedAroundOn[1] = speaker.SamplesRendered();
    SleepMs(40);
    c.renderedAroundOff[0] = speaker.SamplesRendered();
    const double off = SteadySeconds();
    speaker.ToneOff();
    const double after = SteadySeconds();
    c.renderedAroundOff[1] = speaker.SamplesRendered();
    SleepMs(100);
    c.leastMs = (off - on) * 1000;
    c.mostMs = (after - before) * 1000;
    return c;
}

// A tone sounds from its call's sample to its end's, so it lasts as long as its calls were apart,
// within 2 ms. A busy machine can let the output render past a call's sample before the call is
// made; that edge then comes at the next sample rendered, which lies among the samples rendered
// around the call, and the length is judged only when neither edge came late.
void ExpectLastsAsCalled(const Burst& b, const CallSpacing& c) {
    const auto first = static_cast<int64_t>(b.first), end = static_cast<int64_t>(b.last) + 1;
    const bool onLate = first <= c.renderedAroundOn[1], offLate = end <= c.renderedAroundOff[1];
    if (onLate) {
        EXPECT_GE(first, c.renderedAroundOn[0]) << "the tone started before its call";
    }
    if (offLate) {
        EXPECT_GE(end, c.renderedAroundOff[0]) << "the tone ended before its call";
    }
    if (!onLate && !offLate) {
        EXPECT_GE(b.Ms(), c.leastMs - 2.0);
        EXPECT_LE(b.Ms(), c.mostMs + 2.0);
    }
}
}  // namespace

TEST(SdlSpeaker, RecordedTonesThroughTheDiskDriverHaveTheirFrequencyAndLength) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kovra_tone_" + std::to_string(::getpid()) + ".raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file.string());

    int64_t handedBeforeFirst = 0;
    CallSpacing spacing[2];
    {
        SdlSpeaker speaker;
        ASSERT_TRUE(speaker.Open()) << speaker.Failure();
        SleepMs(100);
        handedBeforeFirst = speaker.SamplesRendered();
        for (int i = 0; i < 2; ++i) {
            spacing[i] = PlayTone(speaker, i == 0 ? 440 : 880);
        }
    }
    const std::optional<std::vector<int16_t>> samples = ReadSamplesAndRemove(file.string());
    ASSERT_TRUE(samples.has_value());
    const std::vector<int16_t>& s = *samples;

    const auto bursts = Bursts(s);
    ASSERT_EQ(bursts.size(), 2u);
    const int expected[] = {440, 880};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i]);
        ExpectLastsAsCalled(bursts[i], spacing[i]);
        EXPECT_GE(spacing[i].leastMs, 40.0);
        EXPECT_NEAR(FrequencyOf(s, bursts[i]), expected[i], expected[i] * 0.01);
    }
    // The disk driver writes each buffer as it gets it: the first tone starts within 20 ms of the
    // samples already handed over when it was called.
    const double startsAfterCall =
        static_cast<double>(static_cast<int64_t>(bursts[0].first) - handedBeforeFirst) / kRate;
    EXPECT_GE(startsAfterCall, 0.0);
    EXPECT_LE(startsAfterCall, 0.020);
}

// Through the real audio path: a tone at half volume is the full one's samples halved, a muted
// tone is silence, and both keep their pitch and length.
TEST(SdlSpeaker, TheVolumeScalesAndMuteSilencesTheRecordedTones) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("kovra_volume_" + std::to_string(::getpid()) + ".raw");
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
    struct Tone {
        int volume;
        bool muted;
    };
    const Tone tones[] = {{100, false}, {50, false}, {80, true}, {100, false}};
    CallSpacing spacing[std::size(tones)];
    {
        SdlSpeaker speaker;
        ASSERT_TRUE(speaker.Open()) << speaker.Failure();
        SleepMs(100);
        for (size_t i = 0; i < std::size(tones); ++i) {
            speaker.SetVolume(tones[i].volume, tones[i].muted);
            SleepMs(30);  // the next buffers take it
            spacing[i] = PlayTone(speaker, 660);
        }
    }
    const std::optional<std::vector<int16_t>> samples = ReadSamplesAndRemove(file.string());
    ASSERT_TRUE(samples.has_value());
    const std::vector<int16_t>& s = *samples;
    const auto bursts = Bursts(s);
    ASSERT_EQ(bursts.size(), 3u);  // the muted one is silence
    const size_t played[] = {0, 1, 3};
    for (size_t b = 0; b < bursts.size(); ++b) {
        SCOPED_TRACE(b);
        ExpectLastsAsCalled(bursts[b], spacing[played[b]]);
        EXPECT_NEAR(FrequencyOf(s, bursts[b]), 660, 660 * 0.01);
    }
    // Every tone starts from silence on a rising edge: the half-volume tone is the full one
    // halved, sample by sample, as far as both sound (the shorter one's fading edge left out).
    const size_t n = std::min({bursts[0].last - bursts[0].first, bursts[1].last - bursts[1].first,
                               bursts[2].last - bursts[2].first}) - 30;
    for (size_t i = 0; i <= n; ++i) {
        ASSERT_EQ(s[bursts[1].first + i], ToneRenderer::Scaled(s[bursts[0].first + i], 50)) << i;
        ASSERT_EQ(s[bursts[2].first + i], s[bursts[0].first + i]) << i;
    }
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
