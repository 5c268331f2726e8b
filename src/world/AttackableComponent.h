#pragma once

#include "data/enums/EPlayerTypeAttack.h"
#include "platform/core/Component.h"

namespace Ostrel {

// Marks what the character swings at (resource nodes, enemies) and with which tool; for a node it
// also picks the weapon and counter a hit uses.
class AttackableComponent : public Platform::Component {
    OSTREL_TYPE(AttackableComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("attackType", attackType);
    }

    EPlayerTypeAttack attackType = EPlayerTypeAttack::axe;
};

} // namespace Ostrel
