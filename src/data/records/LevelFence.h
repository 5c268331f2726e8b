#pragma once

#include "data/records/RecordArchive.h"

namespace Ostrel {

// One fence site of the level.
struct LevelFence {
    OSTREL_RECORD(LevelFence)

    template <class V>
    void Fields(V& v)
    {
        v("currentHealth", currentHealth);
        v("currentResources", currentResources);
        v("sendedResources", sendedResources);
        v("builded", builded);
        v("available", available);
        v("doubleHealth", doubleHealth);
    }

    float currentHealth = 0.0f;
    int currentResources = 0; // pieces that have arrived at the site
    int sendedResources = 0;  // pieces sent towards it
    bool builded = false;
    bool available = false;    // the site can be built: its build zone shows
    bool doubleHealth = false; // reinforced by a zone unlock

    bool operator==(const LevelFence&) const = default;
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::LevelFence, 1)
