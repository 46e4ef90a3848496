/*
 * Plays tones by handing timed requests from the caller to SDL's audio callback. Each tone change
 * goes into a shared stream with the time of the call, and the callback fills its buffers from
 * that stream, both under one mutex. Tones asked for while no device is open are dropped, while a
 * volume is taken at any time.
 */
#include "platform/sdl/sdl_speaker.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

#include "platform/sdl/quiet_stderr.h"

SdlSpeaker::SdlSpeaker() = default;

SdlSpeaker::~SdlSpeaker() {
    Close();
}

bool SdlSpeaker::Open() {
    if (device_ != 0) {
        return true;
    }
    failure_.clear();
    {
        QuietStderr quiet;
        // This flag outlives a failed device open: a later Open tries only the device again, and
        // the one quit in Close still balances the one init.
        if (!subsystemStarted_) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                failure_ = SDL_GetError();
            } else {
                subsystemStarted_ = true;
            }
        }
        if (subsystemStarted_) {
            SDL_AudioSpec want{};
            want.freq = kSampleRate;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = kFrames;
            want.callback = &SdlSpeaker::Callback;
            want.userdata = this;
            SDL_AudioSpec have{};
            // SDL converts to whatever the device wants, so the callback always sees this format.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (device_ == 0) {
                failure_ = SDL_GetError();
            }
        }
    }
    if (device_ == 0) {
#ifndef _WIN32  // a program with a window has no console on Windows: it just plays silently
        std::fprintf(stderr, "kovra: no sound: %s\n",
                     failure_.empty() ? "no audio device" : failure_.c_str());
#endif
        return false;
    }
    // SDL opens a device paused; without this call the callback would never run.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSpeaker::Close() {
    if (device_ != 0) {
        // The device goes first: once this returns SDL no longer calls Callback with this object.
        // Holding mutex_ here could deadlock with a callback waiting for it.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

void SdlSpeaker::Post(int hz) {
    if (device_ == 0) {
        return;
    }
    // Read before the lock, so that waiting for a callback to finish does not make the tone late.
    const double now = SteadySeconds();
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.Post(now, hz);
}

void SdlSpeaker::ToneOn(int hz) {
    Post(hz);
}

void SdlSpeaker::ToneOff() {
    Post(0);
}

void SdlSpeaker::SetVolume(int volume, bool muted) {
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.SetVolume(volume, muted);
}

void SdlSpeaker::Callback(void* self, uint8_t* stream, int len) {
    auto* speaker = static_cast<SdlSpeaker*>(self);
    const double now = SteadySeconds();
    std::lock_guard<std::mutex> lock(speaker->mutex_);
    // SDL counts bytes: 960 of them are 480 mono samples.
    speaker->stream_.Fill(reinterpret_cast<int16_t*>(stream),
                          len / static_cast<int>(sizeof(int16_t)), now);
}

int64_t SdlSpeaker::SamplesRendered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stream_.Position();
}
