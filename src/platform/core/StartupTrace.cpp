/*
 * Keeps one process-wide list of named start-up times behind a mutex: Begin resets the list and
 * its zero point, Mark appends, and Steps hands back a copy.
 */
#include "platform/core/StartupTrace.h"

#include <mutex>

namespace Ostrel::Platform::StartupTrace {

namespace {

struct Trace {
    std::mutex mutex;
    Clock::time_point start = Clock::now();
    std::vector<std::pair<std::string, double>> steps;
};

Trace& TheTrace()
{
    static Trace trace;
    return trace;
}

} // namespace

void Begin(Clock::time_point start)
{
    Trace& trace = TheTrace();
    std::lock_guard lock(trace.mutex);
    trace.start = start;
    trace.steps.clear();
}

void Mark(std::string step)
{
    Trace& trace = TheTrace();
    // Read before the lock, so waiting for another thread adds nothing to the time; entries still
    // follow lock order.
    const auto now = Clock::now();
    std::lock_guard lock(trace.mutex);
    trace.steps.emplace_back(std::move(step), std::chrono::duration<double>(now - trace.start).count());
}

std::vector<std::pair<std::string, double>> Steps()
{
    Trace& trace = TheTrace();
    std::lock_guard lock(trace.mutex);
    return trace.steps;
}

} // namespace Ostrel::Platform::StartupTrace
