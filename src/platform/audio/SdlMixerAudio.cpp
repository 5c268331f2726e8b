#include "platform/audio/SdlMixerAudio.h"

#include "platform/audio/SoundCatalogue.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/StartupTrace.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Ostrel::Platform {

namespace {

// The game thread gives up on a lock-stepped mixer that does not answer within this, and plays on
// in real time rather than hang; the mixer thread waits for a slow frame (a load) much longer.
constexpr auto GameWait = std::chrono::seconds(5);
constexpr auto MixerWait = std::chrono::seconds(60);

float Clamp01(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

} // namespace

SdlMixerAudio::SdlMixerAudio(const SoundCatalogue& catalogue, Options options) : Audio(&catalogue), settings(options)
{
    // A subsystem the program already started is used as it is (see Window).
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silent");
            return;
        }
        audioInitialised = true;
    }
    const int chunk = options.lockstep ? static_cast<int>(std::lround(Rate * options.frameSeconds)) : 1024;
    // Installed before the device opens, so every chunk it writes before the first frame is
    // counted (SDL_mixer keeps the hook across the open).
    if (options.lockstep) Mix_SetPostMix(&SdlMixerAudio::PostMix, this);
    if (Mix_OpenAudioDevice(Rate, AUDIO_S16SYS, 2, chunk, nullptr, 0) != 0) {
        Mix_SetPostMix(nullptr, nullptr);
        Log::Warning(std::string("audio: no sound device (") + Mix_GetError() + "); the game plays silent");
        return;
    }
    open = true;
    StartupTrace::Mark("audio device");
    Mix_AllocateChannels(AmbienceChannels + EffectChannels);
    Mix_ReserveChannels(AmbienceChannels);
    for (const auto& [name, cue] : catalogue.cues()) {
        Mix_Chunk* loaded = Mix_LoadWAV(cue.file.string().c_str());
        if (!loaded) {
            // The catalogue checked that the file exists; a file SDL cannot decode is broken data.
            const std::string reason = Mix_GetError();
            for (auto& [loadedName, c] : chunks) Mix_FreeChunk(c);
            chunks.clear();
            Mix_SetPostMix(nullptr, nullptr);
            Mix_CloseAudio();
            open = false;
            throw DataError(catalogue.file().string() + ": cue \"" + name + "\": " + cue.file.string() +
                            " is not a readable WAV file (" + reason + ")");
        }
        Mix_VolumeChunk(loaded, static_cast<int>(std::lround(cue.volume * MIX_MAX_VOLUME)));
        chunks.emplace(name, loaded);
    }
    StartupTrace::Mark("sounds decoded");
    ApplyVolumes();
    if (options.lockstep) {
        // Last: from here on the mixer thread holds the device lock while it waits for a frame.
        std::lock_guard lock(step.mutex);
        step.armed = true;
    }
}

SdlMixerAudio::~SdlMixerAudio()
{
    if (open) {
        {
            std::lock_guard lock(step.mutex);
            step.stopping = true;
        }
        step.changed.notify_all();
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        for (auto& [name, chunk] : chunks) Mix_FreeChunk(chunk);
    }
    if (audioInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::PostMix(void* self, std::uint8_t*, int length)
{
    auto& audio = *static_cast<SdlMixerAudio*>(self);
    Lockstep& step = audio.step;
    std::vector<std::function<void()>> work;
    {
        std::unique_lock lock(step.mutex);
        if (!step.armed) {
            // The device started before the game could run a frame: silence, counted so the
            // output can be matched to game time.
            step.leadInSamples += length / BytesPerSample;
            return;
        }
        ++step.chunksMixed;
        step.changed.notify_all();
        // The chunk after this one carries the frame the game is running now.
        step.changed.wait_for(lock, MixerWait,
                              [&] { return step.stopping || step.broken || step.framesDone >= step.chunksMixed; });
        work.swap(step.pending);
    }
    // SDL's device lock is held here and is recursive, so mixer calls are safe on this thread.
    for (auto& call : work) call();
}

void SdlMixerAudio::Run(std::function<void()> call)
{
    if (!open) return;
    if (settings.lockstep) {
        std::lock_guard lock(step.mutex);
        if (!step.broken) {
            step.pending.push_back(std::move(call));
            return;
        }
    }
    call();
}

void SdlMixerAudio::EndFrame()
{
    if (!open) return;
    // A fade sets the channel volume as it goes; a volume change during one is applied after it.
    const int music = ToMixVolume(current.music);
    const int channel = ambienceChannel;
    Run([music, channel] {
        if (channel >= 0 && Mix_FadingChannel(channel) == MIX_NO_FADING && Mix_Volume(channel, -1) != music)
            Mix_Volume(channel, music);
    });
    if (!settings.lockstep) return;
    std::unique_lock lock(step.mutex);
    if (step.broken) return;
    ++step.framesDone;
    step.changed.notify_all();
    if (!step.changed.wait_for(lock, GameWait, [&] { return step.chunksMixed > step.framesDone; })) {
        step.broken = true;
        step.changed.notify_all();
        auto work = std::move(step.pending);
        step.pending.clear();
        lock.unlock();
        Log::Warning("audio: the sound device stopped taking samples; sound goes on out of step with the game");
        for (auto& call : work) call();
    }
}

void SdlMixerAudio::PlayEffect(std::string_view cue)
{
    if (!Accept(cue, false) || !open) return;
    auto it = chunks.find(cue);
    if (it == chunks.end()) return;
    Mix_Chunk* chunk = it->second;
    // All effect channels busy: the oldest sound makes way, so the newest hit is always heard.
    Run([chunk] {
        if (Mix_PlayChannel(-1, chunk, 0) == -1) {
            const int oldest = Mix_GroupOldest(-1);
            if (oldest >= AmbienceChannels) {
                Mix_HaltChannel(oldest);
                Mix_PlayChannel(oldest, chunk, 0);
            }
        }
    });
}

void SdlMixerAudio::PlayAmbience(std::string_view cue, float fadeSeconds)
{
    if (cue == ambienceCue) return;
    if (!Accept(cue, true) && !cue.empty()) return;
    if (cue.empty()) ambienceCue.clear();
    if (!open) return;
    Mix_Chunk* chunk = nullptr;
    if (!cue.empty()) {
        auto it = chunks.find(cue);
        if (it == chunks.end()) return;
        chunk = it->second;
    }
    const int fadeMs = std::isfinite(fadeSeconds) ? std::max(0, static_cast<int>(std::lround(fadeSeconds * 1000.0f))) : 0;
    const int previous = ambienceChannel;
    const int next = chunk ? (previous == 0 ? 1 : 0) : -1;
    ambienceChannel = next;
    const int music = ToMixVolume(current.music);
    Run([previous, next, chunk, fadeMs, music] {
        if (previous >= 0) {
            if (fadeMs > 0) Mix_FadeOutChannel(previous, fadeMs);
            else Mix_HaltChannel(previous);
        }
        if (next < 0) return;
        Mix_HaltChannel(next);
        Mix_Volume(next, music);
        if (fadeMs > 0) Mix_FadeInChannel(next, chunk, -1, fadeMs);
        else Mix_PlayChannel(next, chunk, -1);
    });
}

void SdlMixerAudio::SetVolumes(const AudioVolumes& volumes)
{
    current = {Clamp01(volumes.master), Clamp01(volumes.music), Clamp01(volumes.effects)};
    ApplyVolumes();
}

int SdlMixerAudio::ToMixVolume(float fraction) const
{
    return static_cast<int>(std::lround(Clamp01(current.master) * Clamp01(fraction) * MIX_MAX_VOLUME));
}

void SdlMixerAudio::ApplyVolumes()
{
    const int effects = ToMixVolume(current.effects);
    const int music = ToMixVolume(current.music);
    Run([effects, music] {
        for (int channel = AmbienceChannels; channel < AmbienceChannels + EffectChannels; ++channel)
            Mix_Volume(channel, effects);
        for (int channel = 0; channel < AmbienceChannels; ++channel)
            if (Mix_FadingChannel(channel) == MIX_NO_FADING) Mix_Volume(channel, music);
    });
}

std::int64_t SdlMixerAudio::leadInSamples() const
{
    std::lock_guard lock(step.mutex);
    return step.leadInSamples;
}

int SdlMixerAudio::EffectsPlaying() const
{
    if (!open) return 0;
    int playing = 0;
    for (int channel = AmbienceChannels; channel < AmbienceChannels + EffectChannels; ++channel)
        playing += Mix_Playing(channel);
    return playing;
}

} // namespace Ostrel::Platform
