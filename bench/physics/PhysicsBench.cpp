#include "BenchLevel.h"

#include "platform/physics/Collider.h"

#include <benchmark/benchmark.h>

namespace Ostrel::Platform {
namespace {

using Bench::BenchLevel;

// One fixed step of the game-like level: the agents' transforms moved by their navigation (as the
// crowd does each frame), the character walking by MovePosition, Bullet's step, write-back and the
// trigger pair diff.
void BM_PhysicsStep(benchmark::State& state)
{
    BenchLevel level(static_cast<int>(state.range(0)));
    float time = 0.0f;
    for (auto _ : state) {
        time += 0.02f;
        for (std::size_t i = 0; i < level.agents.size(); ++i)
            level.agents[i]->transform().SetPosition(level.AgentPosition(static_cast<int>(i), time));
        const glm::vec3 p = level.characterBody->position();
        level.characterBody->MovePosition({std::cos(time) * 6.0f, p.y, std::sin(time) * 6.0f});
        level.world().Step(0.02f);
    }
    state.counters["pairs"] = static_cast<double>(level.world().triggerPairCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(40)->Unit(benchmark::kMicrosecond);

// The attack probe: a one-metre box in front of someone walking through the level.
void BM_OverlapBox(benchmark::State& state)
{
    BenchLevel level(40);
    std::vector<Ref<Collider>> found;
    std::vector<glm::vec3> probes;
    for (int i = 0; i < 256; ++i) probes.push_back({level.Uniform(-45, 45), 0.8f, level.Uniform(-45, 45)});
    std::size_t i = 0;
    std::size_t hits = 0;
    const glm::quat facing = EulerToQuat({0, 30, 0});
    for (auto _ : state) {
        level.world().OverlapBox(probes[i++ & 255], {0.5f, 0.5f, 0.5f}, facing, found, 1u << BenchLevel::Obstacle);
        hits += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapBox);

// The line-of-sight ray: from a camera 10 m up and 8 m back toward a point near the character.
void BM_Raycast(benchmark::State& state)
{
    BenchLevel level(40);
    std::vector<glm::vec3> targets;
    for (int i = 0; i < 256; ++i) targets.push_back({level.Uniform(-40, 40), 1.0f, level.Uniform(-40, 40)});
    std::size_t i = 0;
    std::size_t hits = 0;
    for (auto _ : state) {
        const glm::vec3 target = targets[i++ & 255];
        const glm::vec3 camera = target + glm::vec3(0, 10, -8);
        const auto hit = level.world().Raycast(camera, target - camera);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast);

} // namespace
} // namespace Ostrel::Platform
