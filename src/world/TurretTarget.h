#pragma once

namespace Ostrel {

// What a free-standing turret (`Tower`) and its projectiles hurt: the hit points of a creature's
// body (its EnemyHp). The counterpart of CreatureTarget, so neither set needs the other's folder.
class TurretTarget {
public:
    virtual ~TurretTarget() = default;
    virtual void Dmg(int DMGcount) = 0;
};

} // namespace Ostrel
