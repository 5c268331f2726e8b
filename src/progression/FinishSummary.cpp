/*
 * Turns the player record into the figures of the finish screen, then into label and value texts.
 * From counts and converts; Lines only formats.
 */
#include "progression/FinishSummary.h"

#include "data/records/PlayerData.h"

#include <algorithm>

namespace Ostrel {

namespace {

// A saved level of -1 shows as 1 and 0 shows as 2. Missing equipment also shows as 1, and anything
// below -1 is raised to -1 first.
template <class Equipment>
int ShownLevel(const std::optional<Equipment>& item)
{
    // The record counts bought upgrades from -1 (none).
    return item ? std::max(item->level, -1) + 2 : 1;
}

} // namespace

FinishSummary FinishSummary::From(const PlayerData& player)
{
    FinishSummary s;
    s.daysSurvived = std::max(player.day, 0);
    if (player.level) {
        // Without level data the three world counts stay at zero.
        for (const auto& [key, tower] : player.level->towersDictionary)
            if (tower.builded) ++s.towersStanding;
        for (const auto& [key, fence] : player.level->fencesDictionary)
            if (fence.builded) ++s.fencesStanding;
        s.zonesOpened = static_cast<int>(player.level->unlockedZones.size());
    }
    s.axeLevel = ShownLevel(player.axe);
    s.pickLevel = ShownLevel(player.pick);
    s.swordLevel = ShownLevel(player.sword);
    s.armorLevel = ShownLevel(player.armor);
    return s;
}

std::vector<std::pair<std::string, std::string>> FinishSummary::Lines() const
{
    // The screen pairs these with its texts by index, so reordering them moves rows.
    return {
        {"Days survived", std::to_string(daysSurvived)},
        {"Towers standing", std::to_string(towersStanding)},
        {"Fences standing", std::to_string(fencesStanding)},
        {"Zones opened", std::to_string(zonesOpened)},
        {"Axe", "Lv " + std::to_string(axeLevel)},
        {"Pick", "Lv " + std::to_string(pickLevel)},
        {"Sword", "Lv " + std::to_string(swordLevel)},
        {"Armor", "Lv " + std::to_string(armorLevel)},
    };
}

} // namespace Ostrel
