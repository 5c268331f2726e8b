#include "player/PlayerAnimationEventController.h"

#include "data/signals/SignalRegistry.h"

namespace Ostrel {

void PlayerAnimationEventController::Awake() { attackAnimationSignal = SignalRegistry::Get<PlayerAttackAnimationSignal>(); }

bool PlayerAnimationEventController::OnAnimationEvent(std::string_view function)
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

void PlayerAnimationEventController::StartAttack()
{
    if (attackAnimationSignal) attackAnimationSignal->Dispatch(true);
}

void PlayerAnimationEventController::EndAttack()
{
    if (attackAnimationSignal) attackAnimationSignal->Dispatch(false);
}

} // namespace Ostrel
