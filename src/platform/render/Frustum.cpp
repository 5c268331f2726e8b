/*
 * Extracts six inward clip planes from a view-projection matrix, scaled so plane distances compare
 * directly with a radius.
 */
#include "platform/render/Frustum.h"

namespace Ostrel::Platform {

Frustum Frustum::FromMatrix(const glm::mat4& m)
{
    // Rows of the matrix (glm stores columns).
    glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Frustum f;
    // Inside means -w <= x <= w, so w + x >= 0 gives r3 + r0.
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : f.planes) {
        float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
    return f;
}

} // namespace Ostrel::Platform
