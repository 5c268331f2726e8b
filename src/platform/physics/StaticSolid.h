#pragma once

#include "platform/physics/Aabb.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/Pose.h"

#include <glm/glm.hpp>

#include <span>

namespace Ostrel::Platform {

// One static, solid collider as the physics world holds it, in world space with its scale
// applied: what a builder that reads the level's ground and walls (the navigation mesh) needs,
// without the Bullet side. Boxes use center, axes and halfExtents; spheres center and radius;
// capsules the segment between their cap centres and radius; meshes their triangles, whose
// vertices are in the space of `pose`. The mesh views are valid until the world next changes.
struct StaticSolid {
    ColliderShapeKind kind = ColliderShapeKind::Box;
    int layer = 0;
    Pose pose; // the shape's rigid placement, its centre applied
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f}; // columns: the shape's local x, y and z in world space
    glm::vec3 halfExtents{0.0f};
    float radius = 0.0f;
    glm::vec3 segmentA{0.0f};
    glm::vec3 segmentB{0.0f};
    Aabb bounds;
    std::span<const float> meshVertices; // x, y, z per vertex
    std::span<const int> meshIndices;    // three per triangle
};

} // namespace Ostrel::Platform
