#pragma once

#include "data/records/RecordArchive.h"

#include <glm/vec3.hpp>

namespace Ostrel {

// A tree or rock of the level.
struct LevelResource {
    OSTREL_RECORD(LevelResource)

    template <class V>
    void Fields(V& v)
    {
        v("active", active);
        v("enemy", enemy);
        v("pos", pos);
    }

    bool active = false; // standing in the world: not used up, not walking about as an enemy
    bool enemy = false;  // may wake up as an enemy at the next night
    glm::vec3 pos{0.0f}; // where it stands; nodes of the enemy maps move during the night

    bool operator==(const LevelResource&) const = default;
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::LevelResource, 1)
