#pragma once

#include "platform/physics/Collider.h"

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// A box of `size` edge lengths centred at `center`, both in the transform's local space.
class BoxCollider : public Collider {
    OSTREL_TYPE(BoxCollider)

public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    template <class V>
    void Fields(V& v)
    {
        Collider::Fields(v);
        v("center", center);
        v("size", size);
    }

    ColliderShape Shape() const override;
    std::string ShapeProblem() const override;
};

} // namespace Ostrel::Platform
