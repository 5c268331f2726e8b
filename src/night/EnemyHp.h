#pragma once

#include "platform/core/Component.h"
#include "world/TurretTarget.h"

namespace Ostrel {

// Hit points of a free-standing creature (one with `Enemy`, not a night enemy of the level). Once
// they are used up the object carries the tag "Dead", which turrets read as a target to drop.
class EnemyHp : public Platform::Component, public TurretTarget {
    OSTREL_TYPE(EnemyHp)

public:
    template <class V>
    void Fields(V& v)
    {
        v("EnemyHP", EnemyHP);
    }

    int EnemyHP = 30;

    void Dmg(int DMGcount) override;
    void Update() override;
};

} // namespace Ostrel
