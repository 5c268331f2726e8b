#pragma once

#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// A capsule along one local axis. `height` runs end to end, caps included, so a height below twice
// the radius gives a sphere. The scale along the axis scales the height; the larger of the other
// two scales the radius.
class CapsuleCollider : public Collider {
    OSTREL_TYPE(CapsuleCollider)

public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = Y;

    template <class V>
    void Fields(V& v)
    {
        Collider::Fields(v);
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }

    ColliderShape Shape() const override;
    std::string ShapeProblem() const override;
};

} // namespace Ostrel::Platform
