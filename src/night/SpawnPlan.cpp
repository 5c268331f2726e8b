/*
 * Works out how many enemies a night calls for and which nodes supply them, using nothing but its
 * arguments, so equal input gives equal picks.
 */
#include "night/SpawnPlan.h"

#include <cstdlib>

namespace Ostrel {

int SpawnPlan::TargetCount(const PlayerData& player)
{
    const int armor = player.armor ? player.armor->level : -1;
    const int sword = player.sword ? player.sword->level : -1;
    // With no armor, sword or buildings this is 1 + 1 + 0 + 0 - 1 = 1. The fence division drops
    // the remainder: two fences add nothing, three add one.
    return std::abs(armor) + std::abs(sword) + player.towerCount + player.fenceCount / 3 - 1;
}

namespace {

// The next node at or after `cursor` that stands and may wake; nodes before it were taken already.
bool NextEligible(const std::map<int, LevelResource>& nodes, std::map<int, LevelResource>::const_iterator& cursor,
                  int& key)
{
    for (; cursor != nodes.end(); ++cursor) {
        if (cursor->second.active && cursor->second.enemy) {
            key = cursor->first;
            // Stepping past the node just taken keeps the next call from picking it again.
            ++cursor;
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<SpawnPlan::Pick> SpawnPlan::Picks(const std::map<int, LevelResource>& stones,
                                              const std::map<int, LevelResource>& woods, int count)
{
    std::vector<Pick> picks;
    if (count < 1) return picks;
    auto stone = stones.begin();
    auto wood = woods.begin();
    while (static_cast<int>(picks.size()) < count) {
        const std::size_t before = picks.size();
        int key = -1;
        if (NextEligible(stones, stone, key)) picks.push_back({EResources::stone, key});
        if (static_cast<int>(picks.size()) < count && NextEligible(woods, wood, key))
            picks.push_back({EResources::wood, key});
        // A pass that adds nothing means both maps are used up; without this the loop would never
        // end.
        if (picks.size() == before) break;
    }
    return picks;
}

} // namespace Ostrel
