#include "world/TowerComponent.h"

#include "world/LockZoneComponent.h"

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "world/BuildingComponent.h"
#include "world/EnemyComponent.h"
#include "world/LevelObjects.h"

#include <numeric>
#include <string>

namespace Ostrel {

void TowerComponent::Awake() { InitAllFields(); }

void TowerComponent::InitAllFields()
{
    sendedRes.clear();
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
    allResRequirements = std::accumulate(costs.begin(), costs.end(), 0);
}

void TowerComponent::Validate() const
{
    if (resTypes.empty()) throw Platform::DataError(Path() + ".resTypes is empty: every tower costs something");
    if (costs.size() != resTypes.size())
        throw Platform::DataError(Path() + ".costs has " + std::to_string(costs.size()) + " entries for " +
                                  std::to_string(resTypes.size()) + " resTypes: one amount per kind");
    for (std::size_t i = 0; i < costs.size(); ++i)
        if (costs[i] < 1)
            throw Platform::DataError(Path() + ".costs[" + std::to_string(i) + "] is " + std::to_string(costs[i]) +
                                      ": every kind a tower costs needs at least 1 piece");
    if (towerParts.empty()) throw Platform::DataError(Path() + ".towerParts is empty: the construction needs parts to place");
    if (!(maxHealth > 0.0f)) throw Platform::DataError(Path() + ".maxHealth must be above 0");
    if (attackSpeed < 0.0f) throw Platform::DataError(Path() + ".attackSpeed must not be negative");
    if (radius < 0.0f) throw Platform::DataError(Path() + ".radius must not be negative");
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
