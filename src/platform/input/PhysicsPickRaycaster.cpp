/*
 * Follows a press ray through the PhysicsWorld's hits until one takes the press or blocks it.
 * FindPressHandler and IsPickable judge each hit in turn.
 */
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
    // Triggers are asked for too, so a button whose collider is a trigger can be pressed.
    for (const RaycastHit& hit :
         world->RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, QueryTriggerInteraction::Collide)) {
        Collider* collider = hit.collider.Get();
        if (!collider) continue;
        if (Component* handler = FindPressHandler(&collider->sceneObject())) {
            // A button no one can see is looked through, like a trigger volume.
            if (IsPickable(*handler, collider->sceneObject())) return &collider->sceneObject();
            // Skips the isTrigger test below, so even a solid collider does not block when its
            // button is hidden.
            continue;
        }
        if (!collider->isTrigger) return nullptr;
    }
    return nullptr;
}

} // namespace Ostrel::Platform
