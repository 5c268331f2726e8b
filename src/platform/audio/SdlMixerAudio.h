#pragma once

#include "platform/audio/Audio.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace Ostrel::Platform {

// Cues through SDL2_mixer: two reserved channels carry the ambience (so a cross-fade has both
// loops at once), the rest the effects. Without a device (no sound card, no server, a machine in
// CI) it logs one line and stays silent; the game goes on exactly the same.
//
// Lock-step mode ties the device to the game clock instead of the wall clock: the mixer renders
// exactly one frame of samples after each EndFrame and waits for the next, so a cue requested in
// the frame at game time t starts at sample t x rate of the output. Headless runs with sound use
// it; with SDL's file-writing driver that gives a sample-exact, repeatable recording of a run.
class SdlMixerAudio final : public Audio {
public:
    static constexpr int Rate = 44100;
    static constexpr int AmbienceChannels = 2;
    static constexpr int EffectChannels = 30;
    static constexpr int BytesPerSample = 4; // 16-bit stereo

    struct Options {
        bool lockstep = false;
        double frameSeconds = 1.0 / 60.0; // lock-step frame length
    };

    SdlMixerAudio(const SoundCatalogue& catalogue, Options options);
    ~SdlMixerAudio() override;

    void PlayEffect(std::string_view cue) override;
    void PlayAmbience(std::string_view cue, float fadeSeconds) override;
    void SetVolumes(const AudioVolumes& volumes) override;
    void EndFrame() override;

    bool hasDevice() const { return open; }
    // Lock-step: the samples of silence mixed before the first frame; a cue played at game time t
    // starts at sample leadInSamples() + t x Rate of the output, after whatever whole buffers of
    // silence SDL wrote while it opened the device (before any mixing, so they cannot be counted).
    std::int64_t leadInSamples() const;
    // Effect channels playing now (those the mixer has started by the last frame).
    int EffectsPlaying() const;

private:
    struct Lockstep {
        std::mutex mutex;
        std::condition_variable changed;
        std::int64_t chunksMixed = 0;
        std::int64_t framesDone = 0;
        bool armed = false; // the first frame's chunk may be mixed
        std::int64_t leadInSamples = 0;
        bool stopping = false;
        bool broken = false; // the device stopped answering; calls go straight through
        std::vector<std::function<void()>> pending;
    };

    static void PostMix(void* self, std::uint8_t* stream, int length);
    // Mixer calls go straight to SDL_mixer in real time; in lock-step they wait for the mixer's
    // turn, because the mixer thread holds its lock while it waits for the game.
    void Run(std::function<void()> call);
    void ApplyVolumes();
    int ToMixVolume(float fraction) const;

    bool open = false;
    bool audioInitialised = false;
    Options settings;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;
    int ambienceChannel = -1; // the channel of the loop fading in or playing
    mutable Lockstep step; // mutable: a const reader still takes its lock
};

} // namespace Ostrel::Platform
