/*
 * Resets a fence to full health with no resources delivered, and turns hits into
 * OnTakeDamageEvent. Health is not lowered here, so what a hit does is decided by the event's
 * listeners.
 */
#include "level/components/FenceComponent.h"

#include "level/components/EnemyComponent.h"
#include "level/components/LevelObjects.h"
#include "player/components/BuildingComponent.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

namespace Ostrel {

void FenceComponent::Awake() { InitAllFields(); }

void FenceComponent::InitAllFields()
{
    sendedRes.clear();
    currentResources = 0;
    sendedResources = 0;
    currentHealth = maxHealth;
    buildingComponent = GetComponent<BuildingComponent>();
    fenceHealthCollider = GetComponent<Platform::BoxCollider>();
    partsStartPos.clear();
    partsStartRotation.clear();
    // Both lists run parallel to partsTransform: entry 2 of each belongs to part 2, so the three
    // must keep the same order.
    for (const auto& part : partsTransform) {
        partsStartPos.push_back(part->position());
        partsStartRotation.push_back(part->localEulerAngles());
    }
}

void FenceComponent::TakeDamage()
{
    EnemyComponent attacker;
    OnTakeDamageEvent.Raise(*this, attacker);
}

void FenceComponent::OnTriggerEnter(Platform::Collider& other)
{
    if (EnemyComponent* enemy = EnemyWeaponOwner(other, enemyAttackTag)) OnTakeDamageEvent.Raise(*this, *enemy);
}

} // namespace Ostrel
