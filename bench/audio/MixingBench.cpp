#include "platform/audio/SdlMixerAudio.h"
#include "platform/audio/SoundCatalogue.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// The cost of a frame of sound with twenty effects playing at once: the mixer in lock-step with
// the game renders one frame of samples (1/60 s, 735 stereo samples) per EndFrame. SDL's
// file-writing driver into /dev/null stands in for a sound card and waits for nothing, so the
// time is the mixing and the hand-over between the game and the mixer thread.
namespace {

void BM_MixFrameWithTwentyEffects(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    const auto catalogue =
        Ostrel::Platform::SoundCatalogue::Load(std::filesystem::path(OSTREL_ASSET_DIR) / "sounds" / "sounds.json");
    Ostrel::Platform::SdlMixerAudio::Options options;
    options.lockstep = true;
    Ostrel::Platform::SdlMixerAudio audio(catalogue, options);
    if (!audio.hasDevice()) {
        state.SkipWithError("no audio device");
        return;
    }
    // The longest effects, so that twenty stay playing between the top-ups.
    const char* cues[] = {"enemyDeath", "characterDying", "towerCompleted", "conversion", "upgrade"};
    audio.PlayAmbience("dayAmbience", 0.0f);
    int playing = 0;
    for (auto _ : state) {
        for (int i = audio.EffectsPlaying(); i < 20; ++i) audio.PlayEffect(cues[i % 5]);
        audio.EndFrame();
        playing += audio.EffectsPlaying();
    }
    state.counters["effectsPlaying"] = benchmark::Counter(playing, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MixFrameWithTwentyEffects)->Unit(benchmark::kMicrosecond);

} // namespace
