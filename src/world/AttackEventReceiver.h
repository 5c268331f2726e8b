#pragma once

#include "platform/anim/AnimationEventReceiver.h"

#include <string_view>

namespace Ostrel {

// An attack clip's events "StartAttack" and "EndAttack" bracket the part of the swing that hurts;
// the character and the enemies each say what that means for them.
class AttackEventReceiver : public Platform::AnimationEventReceiver {
public:
    bool OnAnimationEvent(std::string_view function) override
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

    virtual void StartAttack() = 0;
    virtual void EndAttack() = 0;

protected:
    ~AttackEventReceiver() = default;
};

} // namespace Ostrel
