#pragma once

#include "data/records/RecordArchive.h"

#include <glm/vec3.hpp>

namespace Ostrel {

// An enemy alive this night; a saved night re-creates it where it was created.
struct LevelEnemy {
    OSTREL_RECORD(LevelEnemy)

    template <class V>
    void Fields(V& v)
    {
        v("pos", pos);
    }

    glm::vec3 pos{0.0f};

    bool operator==(const LevelEnemy&) const = default;
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::LevelEnemy, 1)
