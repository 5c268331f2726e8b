#pragma once

#include <nlohmann/json.hpp>

namespace Ostrel {
class PlayerData;
}

namespace Ostrel::Testing {

// The zone of the quarry, where the portal stands.
constexpr int QuarryZone = 1;

// Turns a new game's record into one past the tutorial on day 2 with the quarry open (as building
// its gate would) and some wood, so the way to the portal is free and no nightfall show takes the
// stick on the way.
void OpenTheWayToThePortal(PlayerData& record);

// Waypoints from the camp past the trees and rocks into the quarry and through the portal's gate,
// each due when the last should have been reached at 0.8 of the record's walking speed; `start` is
// the --dump-state of the game's first frames. `arrival` is when the last waypoint is due.
nlohmann::json WalkIntoThePortal(const nlohmann::json& start, double& arrival);

} // namespace Ostrel::Testing
