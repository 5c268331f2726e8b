#pragma once

#include "data/enums/EResources.h"
#include "data/records/LevelTower.h"
#include "framework/FrameworkEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "world/BuildingComponent.h"
#include "world/EnemyComponent.h"
#include "world/FenceComponent.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace Ostrel {

// One tower site of the level: its costs, combat values and models as authored, its building
// progress at run time (the per-kind counts are the very arrays of its saved record), and its key
// into the saved level. The tower systems build it, aim it and damage it; the component resets its
// run-time state and reports enemy weapon hits.
class TowerComponent : public Platform::Component {
    OSTREL_TYPE(TowerComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("resTypes", resTypes);
        v("costs", costs);
        v("radius", radius);
        v("attackSpeed", attackSpeed);
        v("damage", damage);
        v("maxHealth", maxHealth);
        v("unlockableTower", unlockableTower);
        v("unlockableFence", unlockableFence);
        v("development", development);
        v("woodText", woodText);
        v("stoneText", stoneText);
        v("goldText", goldText);
        v("woodRect", woodRect);
        v("stoneRect", stoneRect);
        v("goldRect", goldRect);
        v("tower", tower);
        v("muzzle", muzzle);
        v("bulletStartPos", bulletStartPos);
        v("zoneOutline", zoneOutline);
        v("triggerCollider", triggerCollider);
        v("enemyAttackTag", enemyAttackTag);
        v("towerParts", towerParts);
        v("countTexts", countTexts);
        v("resRects", resRects);
        v("sendedRes", sendedRes);
        v("target", target);
        v("healthCollider", healthCollider);
        v("unlockParticle", unlockParticle);
        v("attackTarget", attackTarget);
        v("buildingComponent", buildingComponent);
        v("id", id);
        v("allSendedRes", allSendedRes);
        v("allResRequirements", allResRequirements);
        v("currentBuildPartIndex", currentBuildPartIndex);
        v("currentHealth", currentHealth);
        v("timeToAttack", timeToAttack);
        v("sendedCount", sendedCount);
        v("builded", builded);
    }

    std::vector<EResources> resTypes; // in label order
    std::vector<int> costs;           // parallel to resTypes
    float radius = 0.0f;
    float attackSpeed = 0.0f; // shots per second
    float damage = 0.0f;
    float maxHealth = 200.0f;
    Platform::Ref<TowerComponent> unlockableTower;
    Platform::Ref<FenceComponent> unlockableFence;
    bool development = false;
    Platform::Ref<Platform::Text> woodText;
    Platform::Ref<Platform::Text> stoneText;
    Platform::Ref<Platform::Text> goldText;
    Platform::Ref<Platform::Transform> woodRect;
    Platform::Ref<Platform::Transform> stoneRect;
    Platform::Ref<Platform::Transform> goldRect;
    Platform::Ref<Platform::Transform> tower;
    Platform::Ref<Platform::Transform> muzzle;
    Platform::Ref<Platform::Transform> bulletStartPos;
    Platform::Ref<Platform::Transform> zoneOutline;
    Platform::Ref<Platform::BoxCollider> triggerCollider; // the build zone
    std::string enemyAttackTag;
    std::vector<Platform::Ref<Platform::Transform>> towerParts; // in placing order, under one container

    // Landed and launched pieces per kind, parallel to resTypes. Shared with the tower's saved
    // record once level loading has bound them, so they are not scene data.
    SharedCounts currentResources = std::make_shared<std::vector<int>>();
    SharedCounts sendedResources = std::make_shared<std::vector<int>>();
    std::vector<Platform::Ref<Platform::Text>> countTexts;
    std::vector<Platform::Ref<Platform::Transform>> resRects;
    std::vector<Platform::Ref<Platform::Transform>> sendedRes;
    glm::vec3 target{0.0f}; // where resource pieces land
    Platform::Ref<Platform::BoxCollider> healthCollider;
    Platform::Ref<Platform::ParticleSystem> unlockParticle;
    Platform::Ref<EnemyComponent> attackTarget;
    Platform::Ref<BuildingComponent> buildingComponent;
    int id = -1; // index in the level's tower list, set by level loading
    int allSendedRes = 0;
    int allResRequirements = 0;
    int currentBuildPartIndex = 0;
    float currentHealth = 0.0f;
    float timeToAttack = 1.0f;
    float sendedCount = 0.0f; // fractional parts owed between payments
    bool builded = false;

    FrameworkEvent<TowerComponent&, EnemyComponent&> OnTakeDamageEvent;

    // Fresh building state (not health): runs when the component wakes and when the tower is
    // destroyed.
    void InitAllFields();
    // A development aid: a hit by an enemy with default values.
    void TakeDamage();

    void Awake() override;
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Ostrel
