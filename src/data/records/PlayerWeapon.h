#pragma once

#include "data/records/RecordArchive.h"

namespace Ostrel {

// One of the three tools of the character (axe, pick, sword).
struct PlayerWeapon {
    OSTREL_RECORD(PlayerWeapon)

    template <class V>
    void Fields(V& v)
    {
        v("damage", damage);
        v("level", level);
    }

    float damage = 0.0f;
    int level = -1; // index of the last bought upgrade; -1: none bought

    bool operator==(const PlayerWeapon&) const = default;
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::PlayerWeapon, 1)
