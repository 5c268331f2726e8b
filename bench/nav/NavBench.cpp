#include "../physics/BenchLevel.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/Collider.h"

#include <benchmark/benchmark.h>

namespace Ostrel::Platform {
namespace {

using Bench::BenchLevel;

// The bench level with a navigation surface over its ground and obstacles, for enemy-sized agents.
struct NavLevel : BenchLevel {
    NavMeshSurface* surface = nullptr;

    explicit NavLevel(int agentCount) : BenchLevel(agentCount)
    {
        surface = &engine.scene().CreateObject("Navigation").AddComponent<NavMeshSurface>();
        surface->layerMask = (1u << Ground) | (1u << Obstacle);
        surface->agentRadius = 0.5f;
    }
    NavigationWorld& nav() { return engine.scene().Module<NavigationWorld>(); }
};

void BM_NavMeshBuild(benchmark::State& state)
{
    NavLevel level(0);
    NavBuildReport report;
    for (auto _ : state) report = level.surface->Build();
    state.counters["tiles"] = report.tilesTotal;
    state.counters["polys"] = report.polygons;
}
BENCHMARK(BM_NavMeshBuild)->Name("BM_NavMeshBuild/full")->Unit(benchmark::kMillisecond);

// A fence is built or knocked down, then the mesh is brought up to date.
void BM_NavMeshRebuild(benchmark::State& state)
{
    NavLevel level(0);
    level.surface->Build();
    Collider* fence = level.fences.front()->GetComponent<Collider>();
    NavBuildReport report;
    for (auto _ : state) {
        fence->SetEnabled(!fence->enabled());
        report = level.surface->Rebuild();
    }
    state.counters["tiles rebuilt"] = report.tilesBuilt;
    state.counters["tiles"] = report.tilesTotal;
}
BENCHMARK(BM_NavMeshRebuild)->Name("BM_NavMeshRebuild/onebuilding")->Unit(benchmark::kMillisecond);

// One crowd step of agents walking between random points of the level, transforms included.
void BM_CrowdUpdate(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    NavLevel level(count);
    level.surface->Build();
    std::vector<NavMeshAgent*> agents;
    for (SceneObject* o : level.agents) agents.push_back(&o->AddComponent<NavMeshAgent>());
    auto send = [&](NavMeshAgent& agent) { agent.SetDestination({level.Uniform(-45, 45), 0, level.Uniform(-45, 45)}); };
    for (NavMeshAgent* a : agents) send(*a);
    NavigationWorld& nav = level.nav();
    for (int i = 0; i < 30; ++i) nav.UpdateAgents(1.0f / 60.0f); // paths found, agents under way
    int frame = 0;
    for (auto _ : state) {
        nav.UpdateAgents(1.0f / 60.0f);
        // Now and then someone arrives and is sent on, outside the timing.
        if (++frame % 60 == 0) {
            state.PauseTiming();
            for (NavMeshAgent* a : agents)
                if (a->remainingDistance() < 1.0f) send(*a);
            state.ResumeTiming();
        }
    }
    int onMesh = 0;
    for (NavMeshAgent* a : agents) onMesh += a->isOnNavMesh() ? 1 : 0;
    state.counters["on mesh"] = onMesh;
}
BENCHMARK(BM_CrowdUpdate)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Ostrel::Platform
