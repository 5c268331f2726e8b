#pragma once

#include "data/signals/PlayerAttackAnimationSignal.h"
#include "platform/core/Component.h"
#include "world/AttackEventReceiver.h"

#include <memory>
#include <string_view>

namespace Ostrel {

// Next to the character's animator: the attack clip's events "StartAttack" and "EndAttack" bracket
// the damaging part of the swing, and this turns them into PlayerAttackAnimationSignal(true/false).
class PlayerAnimationEventController : public Platform::Component, public AttackEventReceiver {
    OSTREL_TYPE(PlayerAnimationEventController)

public:
    template <class V>
    void Fields(V&)
    {}

    void Awake() override;

    void StartAttack() override;
    void EndAttack() override;

private:
    std::shared_ptr<PlayerAttackAnimationSignal> attackAnimationSignal;
};

} // namespace Ostrel
