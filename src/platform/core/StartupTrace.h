#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace Ostrel::Platform {

// Timestamps of the start-up steps (window, GL context, shaders, audio, scene load...), so
// `--stats` can say where the time to the first frame goes. Marks may come from any thread; the
// clock starts at Begin (the program's start).
namespace StartupTrace {

using Clock = std::chrono::steady_clock;

void Begin(Clock::time_point start);
void Mark(std::string step);
// Each step with its time since Begin, in seconds, in the order marked.
std::vector<std::pair<std::string, double>> Steps();

} // namespace StartupTrace

} // namespace Ostrel::Platform
