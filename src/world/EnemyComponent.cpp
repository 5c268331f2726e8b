#include "world/EnemyComponent.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace Ostrel {

void EnemyComponent::Start()
{
    currentHealth = maxHealth;
    navAgent = GetComponent<Platform::NavMeshAgent>();
    if (navAgent) navAgent->speed = speed;
    hapticSignal = SignalRegistry::Get<HapticSignal>();
}

void EnemyComponent::TakeTowerDamage(float damage)
{
    if (currentHealth > 0.0f && !converting) OnTakeDamageEvent.Raise(*this, EDamageType::towerDamage, damage);
}

void EnemyComponent::OnTriggerEnter(Platform::Collider& other)
{
    if (converting || playerWeaponTag.empty() || !other.sceneObject().CompareTag(playerWeaponTag)) return;
    // The sword's damage is the health system's to look up; the event only says who hit.
    OnTakeDamageEvent.Raise(*this, EDamageType::playerDamage, 0.0f);
    if (hapticSignal) hapticSignal->Dispatch(EHapticType::hittingTheEnemy);
}

} // namespace Ostrel
