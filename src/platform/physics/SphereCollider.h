#pragma once

#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// A sphere; with a non-uniform scale the largest axis scales the radius.
class SphereCollider : public Collider {
    OSTREL_TYPE(SphereCollider)

public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    template <class V>
    void Fields(V& v)
    {
        Collider::Fields(v);
        v("center", center);
        v("radius", radius);
    }

    ColliderShape Shape() const override;
    std::string ShapeProblem() const override;
};

} // namespace Ostrel::Platform
