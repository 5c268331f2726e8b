#pragma once

#include "platform/core/Component.h"
#include "world/AttackEventReceiver.h"
#include "platform/core/Ref.h"
#include "platform/physics/BoxCollider.h"

#include <string_view>

namespace Ostrel {

// Next to an enemy's animator: the attack clip's "StartAttack" and "EndAttack" events bracket the
// part of the swing that hurts, so the weapon's volume is live only then.
class EnemyAnimationEventController : public Platform::Component, public AttackEventReceiver {
    OSTREL_TYPE(EnemyAnimationEventController)

public:
    template <class V>
    void Fields(V& v)
    {
        v("weaponCollider", weaponCollider);
    }

    Platform::Ref<Platform::BoxCollider> weaponCollider;

    void StartAttack() override;
    void EndAttack() override;
};

} // namespace Ostrel
