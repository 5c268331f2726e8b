#pragma once

#include "data/enums/EResources.h"
#include "data/records/LevelResource.h"
#include "data/records/PlayerData.h"

#include <map>
#include <vector>

namespace Ostrel {

// Which enemy nodes wake at a nightfall, and how many the player's progress calls for.
struct SpawnPlan {
    struct Pick {
        EResources kind = EResources::stone;
        int key = -1;
        bool operator==(const Pick&) const = default;
    };

    // |armor level| + |sword level| + towers + fences / 3 - 1: every purchase after the first and
    // every building makes the nights harder.
    static int TargetCount(const PlayerData& player);

    // Alternating stone, wood, stone... in ascending node order over the nodes that stand and may
    // still wake, continuing with one kind when the other has none left. Passes stop at `count` or
    // at the first pass that finds nothing: the level holds fewer enemy nodes than late nights ask.
    static std::vector<Pick> Picks(const std::map<int, LevelResource>& stones,
                                   const std::map<int, LevelResource>& woods, int count);
};

} // namespace Ostrel
