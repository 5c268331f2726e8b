/*
 * Turns linear progress into eased progress with one closed formula per ease, and gives each ease
 * a printable name. The ends are answered before the formulas run, so rounding cannot make a tween
 * miss its start or end value. Both functions hold no state, and a value outside the enum falls
 * through to a plain answer: t itself, or "?".
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Ostrel::Platform {

namespace {

// The usual overshoot of the Back eases: about 10% past the end value.
constexpr float BackOvershoot = 1.70158f;
constexpr float HalfPi = std::numbers::pi_v<float> * 0.5f;

} // namespace

float EaseValue(Ease ease, float t)
{
    // Exact ends whatever rounding the formulas below do.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    // The first half is a parabola from 0 to 0.5 and the second half is the same curve turned
    // around, with u running from 1 down to 0. At t = 0.75, u is 0.5 and the result is 1 - 0.125 =
    // 0.875.
    case Ease::InOutQuad: {
        if (t < 0.5f) return 2.0f * t * t;
        const float u = -2.0f * t + 2.0f;
        return 1.0f - u * u * 0.5f;
    }
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = -2.0f * t + 2.0f;
        return 1.0f - u * u * u * 0.5f;
    }
    case Ease::InSine: return 1.0f - std::cos(t * HalfPi);
    case Ease::OutSine: return std::sin(t * HalfPi);
    case Ease::InOutSine: return -(std::cos(std::numbers::pi_v<float> * t) - 1.0f) * 0.5f;
    case Ease::InBack: {
        const float c3 = BackOvershoot + 1.0f;
        return c3 * t * t * t - BackOvershoot * t * t;
    }
    // u runs from -1 to 0, which mirrors InBack around the end value. At t = 0.5 the result is
    // already about 1.088, past the end, before it settles back to 1.
    case Ease::OutBack: {
        const float c3 = BackOvershoot + 1.0f;
        const float u = t - 1.0f;
        return 1.0f + c3 * u * u * u + BackOvershoot * u * u;
    }
    // Each half is scaled by 0.5, which would halve the overshoot as well, so c2 is enlarged to
    // keep it near 10%. At t = 0.25 the result is about -0.1, and at t = 0.75 about 1.1.
    case Ease::InOutBack: {
        const float c2 = BackOvershoot * 1.525f;
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((c2 + 1.0f) * u - c2) * 0.5f;
        }
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
    }
    }
    return t;
}

const char* EaseName(Ease ease)
{
    switch (ease) {
    case Ease::Linear: return "Linear";
    case Ease::InQuad: return "InQuad";
    case Ease::OutQuad: return "OutQuad";
    case Ease::InOutQuad: return "InOutQuad";
    case Ease::InCubic: return "InCubic";
    case Ease::OutCubic: return "OutCubic";
    case Ease::InOutCubic: return "InOutCubic";
    case Ease::InSine: return "InSine";
    case Ease::OutSine: return "OutSine";
    case Ease::InOutSine: return "InOutSine";
    case Ease::InBack: return "InBack";
    case Ease::OutBack: return "OutBack";
    case Ease::InOutBack: return "InOutBack";
    }
    return "?";
}

} // namespace Ostrel::Platform
