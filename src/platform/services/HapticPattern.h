#pragma once

#include <cstdint>

namespace Ostrel::Platform {

// One haptic pulse: how hard (0..1) and how long. The presets name the usual device patterns so
// the game can map its own events onto them without the engine knowing those events.
struct HapticPattern {
    float strength = 0.0f;
    std::uint32_t durationMs = 0;

    static constexpr HapticPattern LightImpact() { return {0.3f, 40}; }
    static constexpr HapticPattern MediumImpact() { return {0.55f, 60}; }
    static constexpr HapticPattern RigidImpact() { return {0.8f, 35}; }
    static constexpr HapticPattern SuccessNotification() { return {0.6f, 150}; }

    bool operator==(const HapticPattern&) const = default;
};

} // namespace Ostrel::Platform
