#include "../services/BenchFolder.h"

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "framework/Bootstrap.h"
#include "platform/ui/Button.h"
#include "progression/FinishSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace Ostrel::Bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float FrameTime = 1.0f / 60.0f;

// "New game" on the finish screen of the real level in a headless session (the program's own
// store and services): from the press through the wipe, the teardown of the old scene, the load
// of the first scene and its start-up, to the end of the new game's first frame.
void BM_NewGame(benchmark::State& state)
{
    Platform::Bench::BenchFolder folder;
    App::Options options;
    options.headless = true;
    options.saveDir = folder.Path().string();
    auto session = std::make_unique<App::GameSession>(options, false);
    Platform::Engine& engine = session->engine();
    engine.RunFrames(2, FrameTime);
    for (auto _ : state) {
        Bootstrap::ChangeGameState(GameStateID::Finish);
        engine.RunFrame(FrameTime);
        Platform::Button* button = Bootstrap::GetSystem<FinishSystem>().newGameButton.Get();
        if (!button) throw std::runtime_error("the finish screen has no New game button");

        const auto start = Clock::now();
        button->Click();
        engine.RunFrame(FrameTime); // the frame of the press ends with the load of the first scene
        engine.RunFrame(FrameTime); // the new game's start-up and its first frame
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (Bootstrap::GetCurrentGamestateID() != GameStateID::Game) throw std::runtime_error("no new game after the press");
    }
}
BENCHMARK(BM_NewGame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Ostrel::Bench
