/*
 * Switches the weapon's collider on and off; with none set, both calls do nothing.
 */
#include "night/EnemyAnimationEventController.h"

namespace Ostrel {

void EnemyAnimationEventController::StartAttack()
{
    if (weaponCollider) weaponCollider->SetEnabled(true);
}

void EnemyAnimationEventController::EndAttack()
{
    if (weaponCollider) weaponCollider->SetEnabled(false);
}

} // namespace Ostrel
