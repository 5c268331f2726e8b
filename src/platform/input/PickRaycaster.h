#pragma once

#include "platform/render/Ray.h"

#include <cstdint>

namespace Ostrel::Platform {

class SceneObject;

// What 3D button picking asks of the physics world: the object of the nearest collider (trigger
// volumes included) on the given layers along the ray, or null.
class PickRaycaster {
public:
    virtual ~PickRaycaster() = default;
    virtual SceneObject* Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) = 0;
};

} // namespace Ostrel::Platform
