#pragma once

#include "app/CommandLine.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace Ostrel::App {

// What a run reports with --stats.
struct RunStats {
    std::int64_t frames = 0;
    double wallSeconds = 0.0;
    double firstFrameSeconds = -1.0; // from the start of RunOstrel to the first frame on screen
    // The last drawn frame (window runs).
    std::size_t drawCalls = 0;
    std::size_t triangles = 0;
    // Game time played, and the saves the store took over it.
    double gameSeconds = 0.0;
    std::int64_t saves = 0;
    double saveP99Seconds = 0.0, saveLongestSeconds = 0.0, saveMeanSeconds = 0.0;
};

struct RunContext {
    const Options& options;
    std::ostream& out;
    std::ostream& err;
    std::chrono::steady_clock::time_point started;
    RunStats stats;
};

// Each returns the exit code; failures throw with a message naming what failed.
int RunHeadless(RunContext& context);
int RunWindowed(RunContext& context);

} // namespace Ostrel::App
