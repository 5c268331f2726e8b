#pragma once

#include "data/records/RecordArchive.h"

#include <memory>
#include <vector>

namespace Ostrel {

// Per resource type counts of a tower. The record and the tower's component hold the same array, so
// a count changed through the component is in the record (and in the next save) without a copy.
using SharedCounts = std::shared_ptr<std::vector<int>>;

// One tower site of the level.
struct LevelTower {
    OSTREL_RECORD(LevelTower)

    template <class V>
    void Fields(V& v)
    {
        v("currentHealth", currentHealth);
        v("currentResources", currentResources);
        v("sendedResources", sendedResources);
        v("currentBuildPartIndex", currentBuildPartIndex);
        v("builded", builded);
        v("available", available);
    }

    float currentHealth = 0.0f;
    SharedCounts currentResources = std::make_shared<std::vector<int>>(); // arrived, in the order of the tower's resTypes
    SharedCounts sendedResources = std::make_shared<std::vector<int>>();  // sent, same layout
    int currentBuildPartIndex = 0; // tower parts already placed
    bool builded = false;
    bool available = false;

    // Compares the counts, not which arrays are shared.
    bool operator==(const LevelTower& other) const
    {
        auto same = [](const SharedCounts& a, const SharedCounts& b) { return a && b ? *a == *b : !a && !b; };
        return currentHealth == other.currentHealth && same(currentResources, other.currentResources) &&
               same(sendedResources, other.sendedResources) &&
               currentBuildPartIndex == other.currentBuildPartIndex && builded == other.builded &&
               available == other.available;
    }
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::LevelTower, 1)
