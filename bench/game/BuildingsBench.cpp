#include "../services/BenchFolder.h"

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "buildings/FenceSystem.h"
#include "buildings/TowersAttackSubSystem.h"
#include "buildings/TowersSystem.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/RecalculateNavMeshSignal.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "world/EnemyComponent.h"
#include "world/FenceComponent.h"
#include "world/TowerComponent.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace Ostrel::Bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float FrameTime = 1.0f / 60.0f;

double Micros(Clock::time_point since) { return std::chrono::duration<double, std::micro>(Clock::now() - since).count(); }

// CPU time of the whole process (every thread), in microseconds: on a machine shared with other
// work, the wall time of a frame includes the waits for a free core, this does not.
double ProcessCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, int percent)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100)];
}

// The real level in a headless session of the program, on a data folder of its own.
class BuildingLevel {
public:
    BuildingLevel()
    {
        App::Options options;
        options.headless = true;
        options.saveDir = folder.Path().string();
        session = std::make_unique<App::GameSession>(options, false);
        Frames(2);
    }
    Platform::Scene& scene() { return session->engine().scene(); }
    GameData& game() { return Bootstrap::GameDataRecord(); }
    PlayerData& player() { return Bootstrap::PlayerDataRecord(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) session->engine().RunFrame(FrameTime);
    }
    double TimedFrame()
    {
        const auto start = Clock::now();
        session->engine().RunFrame(FrameTime);
        return Micros(start);
    }

private:
    Platform::Bench::BenchFolder folder;
    std::unique_ptr<App::GameSession> session;
};

Platform::SceneObject& OnEnemyLayer(Platform::Scene& scene, const char* name, glm::vec3 at)
{
    Platform::SceneObject& object = scene.CreateObject(name);
    object.SetLayer(scene.settings().LayerIndex("Enemy"));
    object.transform().SetPosition(at);
    object.AddComponent<Platform::CapsuleCollider>().isTrigger = true;
    return object;
}

// One 0.1 s search tick of 8 towers among N enemies and as many pieces of debris on the enemy
// layer (the debris first, so every search steps over it), each tower without a target.
void BM_TowerSearch(benchmark::State& state, int towerCount, int enemies)
{
    BuildingLevel level;
    Platform::Scene& scene = level.scene();
    std::vector<TowerComponent*> towers;
    for (int t = 0; t < towerCount; ++t) {
        Platform::SceneObject& object = scene.CreateObject("Bench Tower");
        object.transform().SetPosition(glm::vec3(-60.0f + 15.0f * static_cast<float>(t), 0.0f, 60.0f));
        auto& tower = object.AddComponent<TowerComponent>();
        tower.radius = 9.0f;
        towers.push_back(&tower);
    }
    for (int i = 0; i < enemies; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
        const glm::vec3 around = towers[static_cast<std::size_t>(i) % towers.size()]->transform().position();
        OnEnemyLayer(scene, "Bench Debris", around + glm::vec3(std::cos(a) * 4.0f, 0.0f, std::sin(a) * 4.0f));
    }
    for (int i = 0; i < enemies; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
        const glm::vec3 around = towers[static_cast<std::size_t>(i) % towers.size()]->transform().position();
        OnEnemyLayer(scene, "Bench Enemy", around + glm::vec3(std::cos(a) * 6.0f, 0.0f, std::sin(a) * 6.0f))
            .AddComponent<EnemyComponent>();
    }
    level.Frames(2); // the colliders join the physics world
    auto& attack = Bootstrap::GetSystem<TowersAttackSubSystem>();
    for (auto _ : state) {
        for (TowerComponent* tower : towers) {
            tower->attackTarget = nullptr;
            attack.CheckEnemies(*tower);
        }
        benchmark::DoNotOptimize(towers.front()->attackTarget.Get());
    }
    int found = 0;
    for (TowerComponent* tower : towers) found += tower->attackTarget ? 1 : 0;
    state.counters["towers_with_target"] = found;
}
BENCHMARK_CAPTURE(BM_TowerSearch, 8x40, 8, 40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TowerSearch, 8x160, 8, 160)->Unit(benchmark::kMicrosecond);

// A frame of the real level with N pieces in the air to a fence site, against the same frames
// without pieces: the counter per_piece_us is the difference per piece.
void BM_BuildFlights(benchmark::State& state, int pieces)
{
    BuildingLevel level;
    FenceComponent& fence = *level.game().levelFences.at(0);
    fence.cost = 100000;
    auto& fences = Bootstrap::GetSystem<FenceSystem>();
    std::vector<double> idle;
    for (int i = 0; i < 120; ++i) idle.push_back(level.TimedFrame());
    std::vector<double> busy;
    for (auto _ : state) {
        state.PauseTiming();
        level.player().woods->count += static_cast<float>(pieces);
        for (int i = 0; i < pieces; ++i) fences.SendResources(fence);
        state.ResumeTiming();
        // The pieces fly 0.5 s (30 frames); these frames all have every piece in the air.
        for (int f = 0; f < 25; ++f) busy.push_back(level.TimedFrame());
        state.PauseTiming();
        level.Frames(10); // they land
        state.ResumeTiming();
    }
    const double idleMedian = Percentile(idle, 50);
    const double busyMedian = Percentile(busy, 50);
    state.counters["frame_idle_us"] = idleMedian;
    state.counters["frame_us"] = busyMedian;
    state.counters["per_piece_us"] = (busyMedian - idleMedian) / static_cast<double>(pieces);
}
BENCHMARK_CAPTURE(BM_BuildFlights, 40, 40)->Iterations(20)->Unit(benchmark::kMicrosecond);

// The frame in which fence 0 rises, the navmesh rebuild of the night's navigation included.
void BM_FenceRiseFrame(benchmark::State& state)
{
    BuildingLevel level;
    Platform::Scene& scene = level.scene();
    // The level's navmesh, which the night's navigation rebuilds on the buildings' signal.
    const auto surfaces = scene.FindObjectsOfType<Platform::NavMeshSurface>();
    if (surfaces.empty()) {
        state.SkipWithError("the level has no navmesh surface");
        return;
    }
    Platform::NavMeshSurface& surface = *surfaces.front();
    FenceComponent& fence = *level.game().levelFences.at(0);
    auto& fences = Bootstrap::GetSystem<FenceSystem>();
    std::vector<double> rise;
    std::vector<double> riseCpu;
    for (auto _ : state) {
        state.PauseTiming();
        fence.currentResources = fence.cost - 1;
        fence.sendedResources = fence.cost - 1;
        level.player().woods->count += 1.0f;
        fences.SendResources(fence);
        for (int f = 0; f < 60 && !fence.builded; ++f) {
            state.ResumeTiming();
            const double cpuStart = ProcessCpuMicros();
            const double micros = level.TimedFrame();
            const double cpu = ProcessCpuMicros() - cpuStart;
            state.PauseTiming();
            if (fence.builded) {
                rise.push_back(micros);
                riseCpu.push_back(cpu);
            }
        }
        fences.DestroyFence(fence);
        level.Frames(2);
        state.ResumeTiming();
    }
    state.counters["rise_frame_median_us"] = Percentile(rise, 50);
    state.counters["rise_frame_max_us"] = Percentile(rise, 100);
    state.counters["rise_frame_cpu_median_us"] = Percentile(riseCpu, 50);
    state.counters["nav_tiles_rebuilt"] = surface.lastBuild().tilesBuilt;
}
BENCHMARK(BM_FenceRiseFrame)->Iterations(10)->Unit(benchmark::kMillisecond);

// Saves while a tower is paid for: every launch, placed part and landing writes the whole record.
// Counts the saves over the game seconds the payment takes, and times whole-record saves of the
// record as it stands mid-payment.
void BM_SavesWhileBuilding(benchmark::State& state)
{
    BuildingLevel level;
    TowerComponent& tower = *level.game().levelTowers.at(0);
    int saves = 0;
    Bootstrap::SaveEvent().Add([&saves] { ++saves; }, nullptr);
    double gameSeconds = 0.0;
    int perRun = 0;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        level.player().woods->count += 8.0f;
        level.player().stones->count += 6.0f;
        Platform::SceneObject& body = level.game().player->sceneObject();
        const glm::vec3 at = tower.triggerCollider->transform().position();
        body.transform().SetPosition(glm::vec3(at.x, 0.0f, at.z));
        if (auto* rigidbody = body.GetComponent<Platform::Rigidbody>()) rigidbody->SetVelocity(glm::vec3(0.0f));
        const int before = saves;
        int frames = 0;
        for (; frames < 600 && !tower.builded; ++frames) {
            level.Frames(1);
            if (frames % 10 == 5) { // a save of the record mid-payment, timed on its own
                const auto start = Clock::now();
                Bootstrap::SaveGame();
                times.push_back(Micros(start));
                --saves;
            }
        }
        gameSeconds += static_cast<double>(frames) * FrameTime;
        perRun = saves - before;
        body.transform().SetPosition(glm::vec3(0.0f, 0.0f, -12.0f));
        level.Frames(3);
        state.ResumeTiming();
    }
    state.counters["saves_per_payment"] = perRun;
    state.counters["saves_per_s"] = static_cast<double>(perRun) * static_cast<double>(state.iterations()) / std::max(gameSeconds, 1e-9);
    state.counters["save_p99_us"] = Percentile(times, 99);
    state.counters["save_median_us"] = Percentile(times, 50);
}
BENCHMARK(BM_SavesWhileBuilding)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Ostrel::Bench
