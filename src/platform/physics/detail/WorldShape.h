#pragma once

// Private to physics: the placed shapes that queries and trigger tests work on.

#include "platform/physics/Aabb.h"
#include "platform/physics/ColliderShape.h"

#include <glm/glm.hpp>

#include <optional>

class btBvhTriangleMeshShape;

namespace Ostrel::Platform {

// A collider's shape placed in the world with its scale applied: what queries and trigger tests
// work on. Boxes use centre, axes and half extents; spheres centre and radius; capsules the
// segment between the centres of their caps and the radius; meshes a triangle tree in the space
// given by centre and axes (scale already in its vertices).
struct WorldShape {
    ColliderShapeKind kind = ColliderShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f}; // columns: the shape's local x, y and z in world space
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    glm::vec3 segmentA{0.0f};
    glm::vec3 segmentB{0.0f};
    const btBvhTriangleMeshShape* mesh = nullptr;
};

struct ShapeRayHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

Aabb BoundsOf(const WorldShape& shape);
// True when the two shapes touch or intersect. Two meshes never overlap (both are static).
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
// First entry of the ray (direction of unit length) into the shape within maxDistance. A ray
// that starts inside a solid shape does not see it; meshes are hit from both sides.
std::optional<ShapeRayHit> RaycastShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
                                        float maxDistance);

} // namespace Ostrel::Platform
