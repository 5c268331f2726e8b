#include "ChoppingLevel.h"

#include "platform/loop/Clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace Ostrel::Bench {
namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double>& values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ReportFrameTimes(benchmark::State& state, std::vector<double>& micros, std::vector<double>& physics)
{
    if (micros.empty()) return;
    state.counters["median_us"] = Median(micros);
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    state.counters["max_us"] = micros.back();
    state.counters["physics_median_us"] = Median(physics);
}

// One headless frame of the real level by day while the character chops: the fixed steps with
// the movement system and physics, the attack probe and animator, hits with their pieces, saves,
// tweens and routines; no drawing. The counters give the median and the tail over all frames, and
// the median of the physics steps inside those frames.
void BM_GameFrame(benchmark::State& state)
{
    ChoppingLevel level;
    std::vector<double> micros;
    std::vector<double> physics;
    for (auto _ : state) {
        const auto start = Clock::now();
        physics.push_back(level.Frame());
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!level.Chopping()) {
            state.PauseTiming();
            level.NextTree();
            state.ResumeTiming();
        }
    }
    ReportFrameTimes(state, micros, physics);
}
BENCHMARK(BM_GameFrame)->Name("BM_GameFrame/day")->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The physics steps alone of the same frames (the character at its tree, chopping): the time
// from the last FixedUpdate hook to the end of the world's step, summed over a frame's steps.
void BM_PhysicsStep(benchmark::State& state)
{
    ChoppingLevel level;
    std::vector<double> physics;
    for (auto _ : state) {
        const double micros = level.Frame();
        physics.push_back(micros);
        state.SetIterationTime(micros * 1e-6);
        if (!level.Chopping()) level.NextTree();
    }
    if (!physics.empty()) state.counters["median_us"] = Median(physics);
}
BENCHMARK(BM_PhysicsStep)->Name("BM_PhysicsStep/level")->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Ostrel::Bench
