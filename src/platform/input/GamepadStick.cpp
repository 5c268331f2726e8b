/*
 * Turns raw stick axes into a steering vector without keeping state.
 */
#include "platform/input/GamepadStick.h"

#include <algorithm>

namespace Ostrel::Platform {

glm::vec2 ApplyRadialDeadZone(glm::vec2 raw, float deadZone)
{
    const float length = glm::length(raw);
    // Written as a negation so that a NaN length also gives zero.
    if (!(length > deadZone) || length <= 0.0f) return glm::vec2(0.0f);
    // With deadZone 0.15, length 0.575 gives 0.425 / 0.85 = 0.5.
    const float stretched = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
    if (stretched <= 0.0f) return glm::vec2(0.0f);
    return raw / length * stretched;
}

glm::vec2 StickFromAxes(int x, int y)
{
    const auto axis = [](int value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); };
    return {axis(x), -axis(y)};
}

} // namespace Ostrel::Platform
