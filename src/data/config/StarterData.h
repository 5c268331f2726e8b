/*
 * Holds the starting speed, armor and tool damages as a loadable asset: Fields hands each value to
 * a visitor under its name, and Validate checks the ranges.
 */
#pragma once

#include "data/config/ConfigCheck.h"
#include "platform/core/Asset.h"

namespace Ostrel {

// What a new game starts with; copied into the player record at first start.
class StarterData : public Platform::Asset {
    OSTREL_TYPE(StarterData)

public:
    template <class V>
    void Fields(V& v)
    {
        v("startSpeed", startSpeed);
        v("startArmor", startArmor);
        v("startSwordDamage", startSwordDamage);
        v("startAxeDamage", startAxeDamage);
        v("startPickDamage", startPickDamage);
    }

    // The zero defaults of speed and the three damages do not pass Validate, so the data has to
    // supply them; zero armor passes.
    float startSpeed = 0.0f;
    float startArmor = 0.0f;
    float startSwordDamage = 0.0f;
    float startAxeDamage = 0.0f;
    float startPickDamage = 0.0f;

    // The first value out of range throws, so the error names one field even when several are
    // wrong. NaN and infinity are rejected too.
    void Validate() const
    {
        ConfigCheck::Above(startSpeed, 0.0f, "startSpeed");
        ConfigCheck::AtLeast(startArmor, 0.0f, "startArmor");
        ConfigCheck::Above(startSwordDamage, 0.0f, "startSwordDamage");
        ConfigCheck::Above(startAxeDamage, 0.0f, "startAxeDamage");
        ConfigCheck::Above(startPickDamage, 0.0f, "startPickDamage");
    }
};

} // namespace Ostrel
