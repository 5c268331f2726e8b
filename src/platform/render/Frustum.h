#pragma once

#include <glm/glm.hpp>

#include <array>

namespace Ostrel::Platform {

// The six planes of a view-projection (OpenGL clip space, z from -w to w), normals pointing in.
struct Frustum {
    std::array<glm::vec4, 6> planes{};

    static Frustum FromMatrix(const glm::mat4& viewProjection);
    // False only when the sphere is wholly outside one plane: cheap and never culls a visible object.
    bool IntersectsSphere(const glm::vec3& center, float radius) const
    {
        for (const auto& p : planes)
            if (p.x * center.x + p.y * center.y + p.z * center.z + p.w < -radius) return false;
        return true;
    }
};

} // namespace Ostrel::Platform
