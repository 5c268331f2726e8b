#pragma once

#include "data/records/RecordArchive.h"

namespace Ostrel {

// One resource counter. A float, changed in whole steps, because prices are floats.
struct PlayerResource {
    OSTREL_RECORD(PlayerResource)

    template <class V>
    void Fields(V& v)
    {
        v("count", count);
    }

    float count = 0.0f;

    bool operator==(const PlayerResource&) const = default;
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::PlayerResource, 1)
