#pragma once

#include "data/records/RecordArchive.h"

namespace Ostrel {

struct PlayerArmor {
    OSTREL_RECORD(PlayerArmor)

    template <class V>
    void Fields(V& v)
    {
        v("health", health);
        v("level", level);
    }

    float health = 0.0f;
    int level = -1; // index of the last bought armor upgrade; -1: none bought

    bool operator==(const PlayerArmor&) const = default;
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::PlayerArmor, 1)
