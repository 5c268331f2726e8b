#include "world/ResourceComponent.h"

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/ParticleSystem.h"

#include <string>

namespace Ostrel {

void ResourceComponent::Validate() const
{
    if (resourceCount < 0 || resourceCount > MaxResourceCount)
        throw Platform::DataError(Path() + ".resourceCount is " + std::to_string(resourceCount) + "; it must be from 0 to " +
                                  std::to_string(MaxResourceCount));
    // A hit adds damage / strength: zero would make every hit infinite.
    if (strength < 1)
        throw Platform::DataError(Path() + ".strength is " + std::to_string(strength) + "; it must be 1 or more");
}

void ResourceComponent::Awake()
{
    resCollider = GetComponent<Platform::CapsuleCollider>();
    extractEffect = sceneObject().GetComponentInChildren<Platform::ParticleSystem>(true);
    resourcesPartsCount = static_cast<int>(resourceParts.size());
}

} // namespace Ostrel
