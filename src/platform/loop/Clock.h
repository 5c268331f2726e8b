#pragma once

#include <cstdint>

namespace Ostrel::Platform {

// The frame loop's clock. Game time (scaled, stops while paused) and unscaled time are kept apart;
// times are doubles so a long session does not lose the frame time to rounding.
struct Clock {
    static constexpr float DefaultFixedDeltaTime = 0.02f;

    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = DefaultFixedDeltaTime;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    // The run's own time: it stops while the window has no focus, but not under the game's own
    // pause menus nor with the time scale, so scripted input, --seconds and screenshots go on
    // while the game stops its world.
    double runTime = 0.0;
    double fixedTime = 0.0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    // Game time not yet consumed by fixed steps, and its fraction of a step: how far past the last
    // physics pose a renderer should blend.
    float fixedAccumulator = 0.0f;
    float FixedInterpolation() const { return fixedDeltaTime > 0.0f ? fixedAccumulator / fixedDeltaTime : 0.0f; }
};

// Read access to the running engine's clock. During a fixed step deltaTime answers the fixed step.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static float unscaledTime();
    static float timeScale();
    static std::int64_t frameCount();
    static bool inFixedTimeStep();

    // The clock the static accessors read; the engine installs its own while it exists. Without an
    // engine a default, stopped clock answers.
    static const Clock& Current();
    static void Install(const Clock* clock);
};

} // namespace Ostrel::Platform
