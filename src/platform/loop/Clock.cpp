/*
 * Answers the static Time accessors from one shared clock pointer, or from a stopped default while
 * none is installed. The pointer is not owned: a clock must stay alive until another, or null, is
 * installed.
 */
#include "platform/loop/Clock.h"

namespace Ostrel::Platform {

namespace {
const Clock*& Installed()
{
    // Local to the function, so it is ready even for calls during static initialisation.
    static const Clock* clock = nullptr;
    return clock;
}
} // namespace

const Clock& Time::Current()
{
    static const Clock stopped;
    const Clock* clock = Installed();
    return clock ? *clock : stopped;
}

void Time::Install(const Clock* clock) { Installed() = clock; }

float Time::deltaTime()
{
    const Clock& c = Current();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return Current().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Current().fixedDeltaTime; }
float Time::time() { return static_cast<float>(Current().time); }
float Time::unscaledTime() { return static_cast<float>(Current().unscaledTime); }
float Time::timeScale() { return Current().timeScale; }
std::int64_t Time::frameCount() { return Current().frameCount; }
bool Time::inFixedTimeStep() { return Current().inFixedStep; }

} // namespace Ostrel::Platform
