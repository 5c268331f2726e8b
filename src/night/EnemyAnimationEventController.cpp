#include "night/EnemyAnimationEventController.h"

namespace Ostrel {

bool EnemyAnimationEventController::OnAnimationEvent(std::string_view function)
{
    if (function == "StartAttack") {
        StartAttack();
        return true;
    }
    if (function == "EndAttack") {
        EndAttack();
        return true;
    }
    return false;
}

void EnemyAnimationEventController::StartAttack()
{
    if (weaponCollider) weaponCollider->SetEnabled(true);
}

void EnemyAnimationEventController::EndAttack()
{
    if (weaponCollider) weaponCollider->SetEnabled(false);
}

} // namespace Ostrel
