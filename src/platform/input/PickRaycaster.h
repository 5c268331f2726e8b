#pragma once

#include "platform/render/Ray.h"

#include <cstdint>

namespace Ostrel::Platform {

class SceneObject;

// What 3D button picking asks of the world: the object a press along the ray lands on, among the
// colliders on the given layers, or null.
class PickRaycaster {
public:
    virtual ~PickRaycaster() = default;
    virtual SceneObject* Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) = 0;
};

} // namespace Ostrel::Platform
