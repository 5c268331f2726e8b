#include "platform/input/PhysicsPickRaycaster.h"

#include "platform/core/Scene.h"
#include "platform/input/PressHandler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace Ostrel::Platform {

SceneObject* PhysicsPickRaycaster::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask)
{
    PhysicsWorld* world = scene.FindModule<PhysicsWorld>();
    if (!world) return nullptr;
    for (const RaycastHit& hit :
         world->RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, QueryTriggerInteraction::Collide)) {
        Collider* collider = hit.collider.Get();
        if (!collider) continue;
        if (FindPressHandler(&collider->sceneObject())) return &collider->sceneObject();
        if (!collider->isTrigger) return nullptr;
    }
    return nullptr;
}

} // namespace Ostrel::Platform
