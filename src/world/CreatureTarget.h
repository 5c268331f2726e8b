#pragma once

namespace Ostrel {

// What a free-standing creature (`Enemy`) and its projectiles hit: the hit points of the turret
// set's building (its TowerHP). Components that a creature may fight implement it.
class CreatureTarget {
public:
    virtual ~CreatureTarget() = default;
    virtual void Dmg_2(int damage) = 0;
};

} // namespace Ostrel
