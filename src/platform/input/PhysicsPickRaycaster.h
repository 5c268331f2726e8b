#pragma once

#include "platform/input/PickRaycaster.h"

namespace Ostrel::Platform {

class Scene;

// Picking through the scene's PhysicsWorld. Walking the ray nearest first, the press lands on the
// first collider that carries a press handler; trigger volumes without one are looked through (a
// zone's trigger around its buttons must not swallow their presses), while a solid collider
// without one blocks (a wall hides the button behind it). No PhysicsWorld: nothing is hit.
class PhysicsPickRaycaster : public PickRaycaster {
public:
    explicit PhysicsPickRaycaster(Scene& scene) : scene(scene) {}
    SceneObject* Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) override;

private:
    Scene& scene;
};

} // namespace Ostrel::Platform
