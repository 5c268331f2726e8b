#include "platform/tween/PunchWave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ostrel::Platform {

float PunchWave(float f, float vibrato, float duration, float elasticity)
{
    if (f <= 0.0f || f >= 1.0f) return 0.0f;
    const float halfSwings = std::max(2.0f, std::round(2.0f * vibrato * duration));
    const float s = std::sin(std::numbers::pi_v<float> * halfSwings * f);
    const float wave = elasticity * s + (1.0f - elasticity) * std::abs(s);
    // Full reach for the first half-swing, then a linear decay to nothing at the end.
    const float first = 1.0f / halfSwings;
    const float envelope = f <= first ? 1.0f : (1.0f - f) / (1.0f - first);
    return wave * envelope;
}

} // namespace Ostrel::Platform
