#include "framework/MathExtension.h"

#include <algorithm>

namespace Ostrel {

glm::vec3 MathExtension::Parabola(glm::vec3 start, glm::vec3 end, float height, float t)
{
    const float c = std::clamp(t, 0.0f, 1.0f);
    const float x = start.x + (end.x - start.x) * c;
    const float z = start.z + (end.z - start.z) * c;
    // The arc uses the unclamped t on purpose: callers overshooting 1 see the piece drop.
    const float arc = (4.0f * height) * t + ((-4.0f * height) * t) * t;
    const float y = arc + (start.y + (end.y - start.y) * c);
    return {x, y, z};
}

} // namespace Ostrel
