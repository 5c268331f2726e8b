/*
 * Relays the attack clip's events to the rest of the game through one shared signal, fetched in
 * Awake; an event arriving before that is dropped.
 */
#include "player/PlayerAnimationEventController.h"

#include "data/signals/SignalRegistry.h"

namespace Ostrel {

void PlayerAnimationEventController::Awake() { attackAnimationSignal = SignalRegistry::Get<PlayerAttackAnimationSignal>(); }

void PlayerAnimationEventController::StartAttack()
{
    if (attackAnimationSignal) attackAnimationSignal->Dispatch(true);
}

void PlayerAnimationEventController::EndAttack()
{
    if (attackAnimationSignal) attackAnimationSignal->Dispatch(false);
}

} // namespace Ostrel
