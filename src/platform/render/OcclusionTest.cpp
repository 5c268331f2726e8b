#include "platform/render/OcclusionTest.h"

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

bool SightBlockedByCylinder(glm::vec3 eye, glm::vec3 focus, glm::vec3 base, float radius, float height)
{
    if (!(radius > 0.0f) || !(height > 0.0f)) return false;
    const glm::vec3 d = focus - eye;
    // The part of the segment inside the infinite vertical cylinder, as parameters [t0, t1].
    const glm::vec2 o(eye.x - base.x, eye.z - base.z);
    const glm::vec2 dir(d.x, d.z);
    const float a = glm::dot(dir, dir);
    const float c = glm::dot(o, o) - radius * radius;
    float t0 = 0.0f;
    float t1 = 1.0f;
    if (a < 1e-10f) {
        if (c > 0.0f) return false; // a vertical segment outside the circle
    } else {
        const float b = glm::dot(o, dir);
        const float disc = b * b - a * c;
        if (disc < 0.0f) return false;
        const float root = std::sqrt(disc);
        t0 = std::max(0.0f, (-b - root) / a);
        t1 = std::min(1.0f, (-b + root) / a);
        if (t0 > t1) return false;
    }
    // The height of the segment over that stretch is linear in t, so its range is set by the ends.
    const float y0 = eye.y + d.y * t0 - base.y;
    const float y1 = eye.y + d.y * t1 - base.y;
    return std::max(y0, y1) >= 0.0f && std::min(y0, y1) <= height;
}

} // namespace Ostrel::Platform
