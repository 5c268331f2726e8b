#pragma once

#include <cstdint>

namespace Ostrel::Platform {

// Shapes of a tween's progress over time. Every ease maps 0 to exactly 0 and 1 to exactly 1, so a
// tween always starts at its start value and lands on its end value; the Back eases overshoot in
// between.
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
};

// The eased progress for a linear progress t in 0..1.
float EaseValue(Ease ease, float t);

const char* EaseName(Ease ease);

} // namespace Ostrel::Platform
