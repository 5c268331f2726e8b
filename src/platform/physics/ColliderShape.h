#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

namespace Ostrel::Platform {

enum class ColliderShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

// A collider's shape in the space of its own transform, before the transform's scale. The physics
// world compares it with what it built last, so a field changed at run time is noticed.
struct ColliderShape {
    ColliderShapeKind kind = ColliderShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // box: full edge lengths
    float radius = 0.5f;   // sphere, capsule
    float height = 2.0f;   // capsule: end to end, caps included
    int direction = 1;     // capsule axis: 0 X, 1 Y, 2 Z
    std::uint64_t meshVersion = 0;
    std::size_t vertexCount = 0;
    std::size_t indexCount = 0;

    bool operator==(const ColliderShape&) const = default;
};

} // namespace Ostrel::Platform
