#pragma once

#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

// A static triangle mesh: `vertices` in local space and `triangles`, three vertex indices per
// triangle. It never moves with a dynamic body's simulation: on a dynamic Rigidbody it is held as
// a static collider that follows its transform.
class MeshCollider : public Collider {
    OSTREL_TYPE(MeshCollider)

public:
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;

    template <class V>
    void Fields(V& v)
    {
        Collider::Fields(v);
        v("vertices", vertices);
        v("triangles", triangles);
    }

    // Replaces the mesh and tells the world at once.
    void SetMesh(std::vector<glm::vec3> newVertices, std::vector<int> newTriangles);

    ColliderShape Shape() const override;
    std::string ShapeProblem() const override;

private:
    std::uint64_t version = 0;
};

} // namespace Ostrel::Platform
