/*
 * Resets a tower's building state on waking or on request, and reports enemy weapon contacts as
 * damage events without touching health itself.
 */
#include "world/TowerComponent.h"

#include "world/LockZoneComponent.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "world/BuildingComponent.h"
#include "world/EnemyComponent.h"
#include "world/LevelObjects.h"

#include <numeric>

namespace Ostrel {

void TowerComponent::Awake() { InitAllFields(); }

void TowerComponent::InitAllFields()
{
    sendedRes.clear();
    // New arrays are made instead of zeroing the old ones: a saved record still holding the old
    // pointers keeps its counts and shares nothing with the tower until bound again.
    currentResources = std::make_shared<std::vector<int>>(resTypes.size(), 0);
    sendedResources = std::make_shared<std::vector<int>>(resTypes.size(), 0);
    countTexts.clear();
    resRects.clear();
    unlockParticle = sceneObject().GetComponentInChildren<Platform::ParticleSystem>(true);
    healthCollider = GetComponent<Platform::BoxCollider>();
    buildingComponent = GetComponent<BuildingComponent>();
    // Pieces land on the unlock effect; a site authored without one takes them at its own origin.
    target = unlockParticle ? unlockParticle->transform().position() : transform().position();
    currentBuildPartIndex = 0;
    sendedCount = 0.0f;
    allSendedRes = 0;
    // The total over all kinds: costs of 30 and 20 give 50, and no costs give 0.
    allResRequirements = std::accumulate(costs.begin(), costs.end(), 0);
}

void TowerComponent::TakeDamage()
{
    EnemyComponent attacker;
    OnTakeDamageEvent.Raise(*this, attacker);
}

void TowerComponent::OnTriggerEnter(Platform::Collider& other)
{
    if (EnemyComponent* enemy = EnemyWeaponOwner(other, enemyAttackTag)) OnTakeDamageEvent.Raise(*this, *enemy);
}

} // namespace Ostrel
