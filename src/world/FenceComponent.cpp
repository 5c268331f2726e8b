/*
 * Resets a fence's run-time state on waking and turns enemy weapon contacts into damage events.
 * Health is not lowered here; that is left to whoever handles OnTakeDamageEvent.
 */
#include "world/FenceComponent.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "world/BuildingComponent.h"
#include "world/EnemyComponent.h"
#include "world/LevelObjects.h"
#include "world/LockZoneComponent.h"

namespace Ostrel {

OSTREL_TYPE_INFO(FenceComponent)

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
    // Poses are read as the planks stand at this call: world positions but local angles, both
    // indexed like partsTransform.
    for (const auto& part : partsTransform) {
        partsStartPos.push_back(part->position());
        partsStartRotation.push_back(part->localEulerAngles());
    }
}

void FenceComponent::TakeDamage()
{
    // Lives only until this method returns, so a handler must not keep the reference.
    EnemyComponent attacker;
    OnTakeDamageEvent.Raise(*this, attacker);
}

void FenceComponent::OnTriggerEnter(Platform::Collider& other)
{
    if (EnemyComponent* enemy = EnemyWeaponOwner(other, enemyAttackTag)) OnTakeDamageEvent.Raise(*this, *enemy);
}

} // namespace Ostrel
