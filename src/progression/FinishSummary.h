#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Ostrel {

class PlayerData;

// What the finish screen tells of the run, read from the saved record only (so it shows the same
// after a restart as right after the portal).
struct FinishSummary {
    int daysSurvived = 0;
    int towersStanding = 0;
    int fencesStanding = 0;
    int zonesOpened = 0;
    // Levels as the player counts them: the starting equipment is level 1.
    int axeLevel = 1;
    int pickLevel = 1;
    int swordLevel = 1;
    int armorLevel = 1;

    static FinishSummary From(const PlayerData& player);
    // Label and value, in the order the screen lists them.
    std::vector<std::pair<std::string, std::string>> Lines() const;
};

} // namespace Ostrel
