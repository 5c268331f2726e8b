#include "../services/BenchFolder.h"

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "buildings/FenceSystem.h"
#include "buildings/UnlockZoneSystem.h"
#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "progression/PlayerUpgradeSystem.h"
#include "resources/ConvertStonesSubSystem.h"
#include "world/FenceComponent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ostrel::Bench {
namespace {

constexpr float FrameTime = 1.0f / 60.0f;

// The real level in a headless session with the character standing on a zone.
class EconomyLevel {
public:
    explicit EconomyLevel(const std::string& zone)
    {
        App::Options options;
        options.headless = true;
        options.saveDir = folder.Path().string();
        session = std::make_unique<App::GameSession>(options, false);
        Frames(2);
        if (zone.empty()) return;
        Platform::SceneObject* trigger = session->engine().scene().Find(zone + "/Trigger");
        Platform::SceneObject* player = session->engine().scene().FindWithTag("Player");
        if (!trigger || !player) throw std::runtime_error("the level has no " + zone + " or no player");
        player->transform().SetPosition(trigger->transform().position());
        if (auto* body = player->GetComponent<Platform::Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
        Frames(3);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) session->engine().RunFrame(FrameTime);
    }
    Platform::Scene& scene() { return session->engine().scene(); }

    // In play, frames pass between two presses and the counters' pulses finish; here the presses
    // come back to back, so every so often the game is let run (outside the timing) until the
    // pulses are over, or the tween pool would only ever grow.
    void LetPulsesFinish(benchmark::State& state)
    {
        if (++presses % PressesBetweenFrames != 0) return;
        state.PauseTiming();
        Frames(PulseFrames);
        state.ResumeTiming();
    }

    static constexpr int PressesBetweenFrames = 256;
    static constexpr int PulseFrames = 15; // a quarter second, longer than any press's pulse

private:
    Platform::Bench::BenchFolder folder;
    std::unique_ptr<App::GameSession> session;
    int presses = 0;
};

// The floor of the two presses below: a save of the same record after a one-counter change.
void BM_SaveGameRealLevel(benchmark::State& state)
{
    EconomyLevel level("");
    PlayerData& record = Bootstrap::PlayerDataRecord();
    for (auto _ : state) {
        record.gold->count += 1.0f;
        Bootstrap::SaveGame();
    }
}
BENCHMARK(BM_SaveGameRealLevel)->Name("BM_SaveGame/realLevel");

// One press of the stone exchange's first offer: the conversion, both counters' refresh, the save
// and the new offers.
void BM_ConvertPress(benchmark::State& state)
{
    EconomyLevel level("/Level/Exchanges/Stone Exchange");
    auto& stones = Bootstrap::GetSystem<ConvertStonesSubSystem>();
    if (!stones.ZoneOpen()) throw std::runtime_error("the stone exchange did not open");
    PlayerData& record = Bootstrap::PlayerDataRecord();
    record.stones->count = 1e6f;
    for (auto _ : state) {
        stones.OnClickConvertButton(EWorldSpaceButtonsType::convertStonesToGold, 1);
        level.LetPulsesFinish(state);
        if (record.stones->count < 1000.0f) {
            state.PauseTiming();
            record.stones->count = 1e6f;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ConvertPress);

// One axe purchase at the forge: effect, haptics, analytics, the stat, the models, the label and
// the save. The axe goes back to the starter outside the timing after its last level, and the gold
// is topped up before it runs short, so every press buys.
void BM_UpgradePress(benchmark::State& state)
{
    EconomyLevel level("/Level/Forge");
    auto& upgrades = Bootstrap::GetSystem<PlayerUpgradeSystem>();
    if (!upgrades.CurrentUpgradeZone()) throw std::runtime_error("the forge did not open");
    PlayerData& record = Bootstrap::PlayerDataRecord();
    record.gold->count = 1e6f; // each purchase takes some: every save writes new bytes
    for (auto _ : state) {
        upgrades.OnClickUpgradeButton(EWorldSpaceButtonsType::upgradeAxe, 0);
        level.LetPulsesFinish(state);
        if (record.axe->level >= 2 || record.gold->count < 1000.0f) {
            state.PauseTiming();
            record.axe->level = -1;
            if (record.gold->count < 1000.0f) record.gold->count = 1e6f;
            state.ResumeTiming();
        }
    }
    level.Frames(1);
}
BENCHMARK(BM_UpgradePress);

// The frames of the first zone's camera show on the real level, from the frame in which its
// fence is finished: that one holds the navigation mesh's rebuild around the fence and the opened
// barrier, the save and the show's start; the ones after it the fade, the flight, the fog and the
// reinforcement. Headless, so without drawing.
void BM_ZoneShowFrame(benchmark::State& state)
{
    EconomyLevel level("");
    std::vector<double> micros;
    auto* gate = level.scene().Find("/Level/Fences/Fence 1");
    if (!gate) throw std::runtime_error("the level has no Fence 1");
    auto& fence = gate->RequireComponent<FenceComponent>();
    if (!fence.unlockableZone) throw std::runtime_error("Fence 1 opens no zone");
    auto& fences = Bootstrap::GetSystem<FenceSystem>();
    auto& zones = Bootstrap::GetSystem<UnlockZoneSystem>();
    fence.currentResources = fence.cost; // its last piece has landed
    bool first = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (first) fences.CheckUnlockZoneRequirements(fence);
        level.Frames(1);
        const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (first) {
            state.counters["first_us"] = took;
            if (!zones.ShowRunning()) throw std::runtime_error("finishing Fence 1 started no camera show");
        }
        micros.push_back(took);
        first = false;
    }
    std::sort(micros.begin(), micros.end());
    if (micros.empty()) return;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    state.counters["max_us"] = micros.back();
}
// 11 s of show at 60 frames a second.
BENCHMARK(BM_ZoneShowFrame)->Iterations(660)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Ostrel::Bench
