#include "NightLevel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace Ostrel::Bench {
namespace {

using Clock = std::chrono::steady_clock;

// Microseconds this thread has run: on a loaded machine a frame's wall time also counts the time
// other processes held the core, and a longer frame is interrupted more often, which bends a
// growth figure upwards; the thread's own time does not.
double ThreadMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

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
    std::vector<double> plainCpu;
    for (auto _ : state) {
        const bool tick = level.TickNext();
        const double cpuStart = ThreadMicros();
        const auto start = Clock::now();
        level.Frame();
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        (tick ? ticks : plain).push_back(micros);
        if (!tick) plainCpu.push_back(ThreadMicros() - cpuStart);
    }
    state.counters["enemies"] = static_cast<double>(level.Driven());
    state.counters["median_us"] = Median(plain);
    state.counters["tick_median_us"] = Median(ticks);
    state.counters["cpu_median_us"] = Median(plainCpu);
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
