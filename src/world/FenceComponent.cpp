#include "world/FenceComponent.h"

#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "world/BuildingComponent.h"
#include "world/EnemyComponent.h"
#include "world/LevelObjects.h"
#include "world/LockZoneComponent.h"

#include <cmath>
#include <sstream>
#include <string>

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
    for (const auto& part : partsTransform) {
        partsStartPos.push_back(part->position());
        partsStartRotation.push_back(part->localEulerAngles());
    }
}

void FenceComponent::Validate() const
{
    if (cost < 1)
        throw Platform::DataError(Path() + ".cost is " + std::to_string(cost) + ": a fence needs at least 1 piece");
    if (partsTransform.empty()) throw Platform::DataError(Path() + ".partsTransform is empty: the pieces need planks to land on");
    // A repair piece gives back maxHealth / cost, to the nearest whole point (halves to even); below 1
    // a repair would never end.
    if (!(std::nearbyint(maxHealth / static_cast<float>(cost)) >= 1.0f)) {
        std::ostringstream text;
        text << Path() << ".maxHealth is " << maxHealth << " for a cost of " << cost
             << ": maxHealth / cost must round to at least 1 (maxHealth above " << 0.5f * static_cast<float>(cost) << ")";
        throw Platform::DataError(text.str());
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
