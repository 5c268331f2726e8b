/*
 * Builds the two things a walk to the portal needs: a saved record that leaves the way open and a
 * timed list of walkTo inputs. The last waypoint is the portal's position read from the given
 * state dump, while the earlier ones are fixed.
 */
#include "scenario/PortalWalk.h"

#include "data/records/PlayerData.h"

#include <glm/glm.hpp>

#include <stdexcept>
#include <vector>

namespace Ostrel::Testing {
namespace {

glm::vec2 Xz(const nlohmann::json& position) { return {position[0].get<float>(), position[2].get<float>()}; }

glm::vec2 PortalXz(const nlohmann::json& dump)
{
    for (const auto& object : dump["objects"])
        if (object.value("kind", "") == "portal") return Xz(object["position"]);
    throw std::runtime_error("the state dump has no portal");
}

} // namespace

void OpenTheWayToThePortal(PlayerData& record)
{
    record.level->unlockedZones.push_back(QuarryZone);
    record.woods->count = 23.0f;
    record.day = 2;
    record.timeSpeed = 1.0f;
    record.tutor = false;
}

nlohmann::json WalkIntoThePortal(const nlohmann::json& start, double& arrival)
{
    const std::vector<glm::vec2> route{{2.0f, 4.0f}, {19.0f, 11.0f}, {34.0f, 22.0f}, {34.5f, 30.0f}, PortalXz(start)};
    const float speed = start["record"]["playerSpeed"].get<float>();
    nlohmann::json timeline = nlohmann::json::array();
    glm::vec2 at = Xz(start["player"]["position"]);
    double when = 0.2;
    for (const glm::vec2& point : route) {
        timeline.push_back({{"at", when}, {"walkTo", {point.x, point.y}}});
        // Each leg gets its length over 0.8 of the speed plus 0.3 s of slack: at speed 5, a 12 m
        // leg takes 12 / 4 + 0.3 = 3.3 s.
        when += glm::length(point - at) / (speed * 0.8f) + 0.3;
        at = point;
    }
    arrival = when;
    return timeline;
}

} // namespace Ostrel::Testing
