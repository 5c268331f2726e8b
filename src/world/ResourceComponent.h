#pragma once

#include "data/enums/EResources.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "world/LifeCount.h"

#include <vector>

namespace Ostrel {

// A tree or a rock: what it yields, how hard it is, the parts that fall off as it is worked, and its
// key into the saved level. Extraction, regrowing and enemy spawning act on it; it only caches its
// own collider, effect and part count when it wakes.
class ResourceComponent : public Platform::Component {
    OSTREL_TYPE(ResourceComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("resourceType", resourceType);
        v("resourceCount", resourceCount);
        v("strength", strength);
        v("development", development);
        v("resourceParts", resourceParts);
        v("countIndiactorText", countIndiactorText);
        v("resourceCountIndicator", resourceCountIndicator);
        v("id", id);
        v("resourcesPartsCount", resourcesPartsCount);
        v("extractedResCount", extractedResCount);
        v("damaged", damaged);
        v("neutralResource", neutralResource);
        v("extractEffect", extractEffect);
        v("resCollider", resCollider);
    }

    EResources resourceType = EResources::wood;
    int resourceCount = 0; // the node's whole yield
    int strength = 1;      // a hit adds damage / strength to `damaged`
    bool development = false;
    std::vector<Platform::Ref<Platform::Transform>> resourceParts; // visible parts; taken from the end
    Platform::Ref<Platform::Text> countIndiactorText;
    Platform::Ref<Platform::SceneObject> resourceCountIndicator;

    int id = -1; // key into the saved level; -1: not recorded
    int resourcesPartsCount = 0;
    int extractedResCount = 0;
    float damaged = 0.0f;
    bool neutralResource = false; // one of the level's own nodes, not one made at run time
    Platform::Ref<Platform::ParticleSystem> extractEffect;
    Platform::Ref<Platform::CapsuleCollider> resCollider;
    LifeCount<ResourceComponent> life;

    // A node's yield is paid piece by piece, each a flying object: past this it would flood the scene.
    static constexpr int MaxResourceCount = 10000;

    // Throws DataError naming the object and field for a yield or strength out of bounds.
    void Validate() const;

    void Awake() override;
};

} // namespace Ostrel
