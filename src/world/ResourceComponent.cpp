/*
 * Caches a node's collider, effect and part count on waking.
 */
#include "world/ResourceComponent.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/ParticleSystem.h"

namespace Ostrel {

void ResourceComponent::Awake()
{
    resCollider = GetComponent<Platform::CapsuleCollider>();
    extractEffect = sceneObject().GetComponentInChildren<Platform::ParticleSystem>(true);
    // A snapshot: later changes to the size of resourceParts do not alter this count.
    resourcesPartsCount = static_cast<int>(resourceParts.size());
}

} // namespace Ostrel
