#pragma once

#include "platform/core/Component.h"
#include "world/CreatureTarget.h"

namespace Ostrel {

// Hit points of a free-standing turret's body (the object a creature fights: tagged "Castle").
// Used up, the body is tagged "Castle_Destroyed" and goes.
class TowerHP : public Platform::Component, public CreatureTarget {
    OSTREL_TYPE(TowerHP)

public:
    template <class V>
    void Fields(V& v)
    {
        v("CastleHp", CastleHp);
    }

    static constexpr const char* DestroyedTag = "Castle_Destroyed";

    int CastleHp = 20;

    // The tag is set at the blow itself, not at the next Update: the body goes at the end of a
    // frame in which every creature, whatever its place in the update order, has seen the tag, so
    // none keeps standing before a castle that is no longer there.
    void Dmg_2(int damage) override;
    void Update() override;

private:
    void MarkDestroyed();
};

} // namespace Ostrel
