#pragma once

#include "data/enums/EResources.h"
#include "framework/FrameworkEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/ui/Text.h"
#include "world/BuildingComponent.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace Ostrel {

class EnemyComponent;
class LockZoneComponent;

// One fence site of the level: its cost and models as authored, its building progress and health
// at run time, and its key into the saved level. The fence systems build, damage and repair it; the
// component itself only resets its run-time state and reports enemy weapon hits.
class FenceComponent : public Platform::Component {
    OSTREL_TYPE_DECLARED(FenceComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("resType", resType);
        v("cost", cost);
        v("rebuildCost", rebuildCost);
        v("maxHealth", maxHealth);
        v("unlockableFence", unlockableFence);
        v("unlockableZone", unlockableZone);
        v("development", development);
        v("woodText", woodText);
        v("woodRect", woodRect);
        v("fenceBuilding", fenceBuilding);
        v("doubleFence", doubleFence);
        v("fenceBuildZone", fenceBuildZone);
        v("foundation", foundation);
        v("partsTransform", partsTransform);
        v("zoneOutline", zoneOutline);
        v("enemyAttackTag", enemyAttackTag);
        v("currentResources", currentResources);
        v("sendedResources", sendedResources);
        v("rebuildSendedResources", rebuildSendedResources);
        v("id", id);
        v("builded", builded);
        v("currentHealth", currentHealth);
        v("buildingComponent", buildingComponent);
        v("fenceHealthCollider", fenceHealthCollider);
        v("partsStartPos", partsStartPos);
        v("partsStartRotation", partsStartRotation);
        v("sendedRes", sendedRes);
    }

    EResources resType = EResources::wood; // only a wood fence takes pieces
    int cost = 0;
    int rebuildCost = 0;
    float maxHealth = 0.0f;
    Platform::Ref<FenceComponent> unlockableFence;
    Platform::Ref<LockZoneComponent> unlockableZone;
    bool development = false;
    Platform::Ref<Platform::Text> woodText;
    Platform::Ref<Platform::Transform> woodRect;
    Platform::Ref<Platform::Transform> fenceBuilding;
    Platform::Ref<Platform::Transform> doubleFence; // parked at height -2.5 until the fence is reinforced
    Platform::Ref<Platform::Transform> fenceBuildZone;
    Platform::Ref<Platform::Transform> foundation;
    std::vector<Platform::Ref<Platform::Transform>> partsTransform; // planks, in building order
    Platform::Ref<Platform::Transform> zoneOutline;
    std::string enemyAttackTag;

    int currentResources = 0;
    int sendedResources = 0;
    int rebuildSendedResources = 0;
    int id = -1; // index in the level's fence list, set by level loading
    bool builded = false;
    float currentHealth = 0.0f;
    Platform::Ref<BuildingComponent> buildingComponent;
    Platform::Ref<Platform::BoxCollider> fenceHealthCollider;
    std::vector<glm::vec3> partsStartPos;      // world positions of the planks as authored
    std::vector<glm::vec3> partsStartRotation; // their local Euler angles
    std::vector<Platform::Ref<Platform::Transform>> sendedRes;

    // An enemy weapon touched the fence.
    FrameworkEvent<FenceComponent&, EnemyComponent&> OnTakeDamageEvent;

    // Fresh run-time state: empty piece list, no resources, full health, the planks' authored poses.
    // Runs when the component wakes and again when the fence is destroyed.
    void InitAllFields();
    // A development aid: a hit by an enemy with default values.
    void TakeDamage();

    void Awake() override;
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Ostrel

