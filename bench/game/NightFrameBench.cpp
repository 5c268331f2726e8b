#include "NightLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace Ostrel::Bench {
namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Headless frames at night with every enemy walking: all the level's enemy nodes awake (and, for
// the growth figures, `extra` generated ones besides). The counters split the frames that run the
// shared 0.2 s decision tick from the others.
void NightFrames(benchmark::State& state, int extra)
{
    NightLevel level;
    while (!level.Night()) level.Frame();
    level.Extra(extra); // before the 1.3 s wake-up, so they start walking with the rest
    level.Frames(100);  // everyone driven
    std::vector<double> plain;
    std::vector<double> ticks;
    for (auto _ : state) {
        const bool tick = level.TickNext();
        const auto start = Clock::now();
        level.Frame();
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        (tick ? ticks : plain).push_back(micros);
    }
    state.counters["enemies"] = static_cast<double>(level.Driven());
    state.counters["median_us"] = Median(plain);
    state.counters["tick_median_us"] = Median(ticks);
}

void BM_NightFrameLevel(benchmark::State& state) { NightFrames(state, 0); }
BENCHMARK(BM_NightFrameLevel)->Name("BM_NightFrame/level")->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_NightFrameGenerated(benchmark::State& state) { NightFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_NightFrameGenerated)->Name("BM_NightFrame")->Arg(40)->Arg(160)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The one frame of nightfall: every enemy node of the level turned into an enemy, and the save.
void BM_NightfallFrame(benchmark::State& state)
{
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        NightLevel level(0.4999f);
        while (!level.NightfallNext()) level.Frame();
        state.ResumeTiming();
        const auto start = Clock::now();
        level.Frame();
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        state.PauseTiming();
        if (!level.Night()) state.SkipWithError("the frame did not reach nightfall");
        state.ResumeTiming();
    }
    state.counters["median_us"] = Median(micros);
}
BENCHMARK(BM_NightfallFrame)->Iterations(9)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Ostrel::Bench
