#pragma once

#include "platform/core/Ref.h"

#include <glm/glm.hpp>

namespace Ostrel::Platform {

class Collider;
class Rigidbody;

// One collider a ray met. The Refs read null once the collider or body is destroyed.
struct RaycastHit {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody; // the body the collider moves with; null for a static collider
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

} // namespace Ostrel::Platform
