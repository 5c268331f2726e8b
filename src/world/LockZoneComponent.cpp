/*
 * Caches what a lock zone needs at run time when it wakes: its renderer, its collider and the
 * camera path.
 */
#include "world/LockZoneComponent.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "world/FenceComponent.h"

namespace Ostrel {

OSTREL_TYPE_INFO(LockZoneComponent)

void LockZoneComponent::Awake() { InitAllFields(); }

void LockZoneComponent::InitAllFields()
{
    cameraWaypointsVectors.clear();
    // World positions are copied in waypoint order, so waypoints moved later do not alter the
    // stored path.
    for (const auto& waypoint : cameraWaypoints) cameraWaypointsVectors.push_back(waypoint->position());
    material = GetComponent<Platform::MeshRenderer>();
    meshCollider = GetComponent<Platform::MeshCollider>();
}

} // namespace Ostrel
