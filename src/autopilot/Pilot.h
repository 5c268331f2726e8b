#pragma once

#include "autopilot/GameView.h"
#include "platform/input/InputTimeline.h"

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel::Autopilot {

// Plays the game from what it shows, as a patient player would, one decision at a time:
//   1. at night, fight the enemies that come close with the sword, and fall back to a tower when hurt;
//   2. follow the tutorial arrow while there is one;
//   3. when every locked zone is open (or nothing is left to build), walk into the portal;
//   4. with gold to spare after the next tower's share, buy the cheapest upgrade the forge shows
//      (axe and pick first: they speed up gathering; then the sword and the armor for the nights),
//      and take a large surplus of stone or wood to the exchange for that gold;
//   5. otherwise build the next open site (towers first, the nearest first), gathering, and
//      converting wood or stone into gold, for what it needs.
// It knows no building prices: it carries a fair load to a site, stands there while pieces fly,
// and goes for more when the site stops taking them. It gives up on a target it cannot reach for a while
// and steps aside when it walks into something. The same game gives the same decisions.
class Pilot {
public:
    // How often the game should ask; decisions in between would see the same picture.
    static constexpr double DecisionInterval = 0.25;
    // How often it looks over what changes slowly (GameView::Parts): a tree felled, a site built,
    // a zone opened; in between it decides on the last look.
    static constexpr double LookAroundInterval = 1.0;

    // The input to give the game at game time `now` (often none: keep doing what it does).
    std::vector<Platform::InputEvent> Decide(const GameView& view, double now);

    // One line when a new game day has begun (day, counters, buildings, zones, equipment, deaths).
    std::optional<std::string> DayLine(const GameView& view);
    // What the pilot reached, for the end of the run.
    std::string Summary(const GameView& view) const;
    // What it is doing now, in words ("gather wood at node 3").
    const std::string& doing() const { return what; }
    bool finished() const { return reachedFinish; }
    int deaths() const { return deathCount; }

private:
    enum class Task { None, Gather, Build, Convert, Upgrade, Fight, Retreat, Portal };
    struct Goal {
        Task task = Task::None;
        int id = -1;             // node, site or enemy
        std::string resource;    // gather / convert
        glm::vec2 target{0.0f};  // where to go
        double since = 0.0;      // when it was chosen
        double lastProgress = 0.0;
        float goldAtStart = 0.0f; // upgrade: gold when it set out, so a purchase shows as less
    };

    Goal Choose(const GameView& view, double now);
    std::optional<Goal> NightGoal(const GameView& view, double now) const;
    std::optional<Goal> TutorialGoal(const GameView& view, double now);
    std::optional<Goal> BuildGoal(const GameView& view, double now);
    std::optional<Goal> UpgradeGoal(const GameView& view, double now);
    std::optional<Goal> SurplusGoal(const GameView& view, double now);
    std::optional<Goal> GatherGoal(const std::string& type, const GameView& view, double now,
                                   std::optional<glm::vec2> near = std::nullopt) const;
    std::optional<Goal> GoldGoal(const GameView& view, float needWood, float needStone, double now) const;
    bool Done(const Goal& goal, const GameView& view, double now);
    void Act(const GameView& view, double now, std::vector<Platform::InputEvent>& out);
    void WalkTo(glm::vec2 target, double now, std::vector<Platform::InputEvent>& out);
    void GiveUp(const GameView& view, double now);
    bool Blocked(const std::string& key, double now) const;
    // Building, and the site took a piece a moment ago.
    bool Sending(double now) const;
    void Block(const std::string& key, double now, double seconds) { blockedUntil[key] = now + seconds; }

    Goal goal;
    std::string what = "starting";
    std::optional<glm::vec2> walkingTo;
    double lastPress = -1.0e9;
    int pressesThisVisit = 0;
    float loadWhenArrived = -1.0f;
    // Walking into something: where the pilot stood a while ago, and the sidestep under way.
    glm::vec2 checkpoint{0.0f};
    double checkpointAt = 0.0;
    double sidestepUntil = -1.0;
    int sidesteps = 0;
    int stuckCount = 0; // sidesteps toward the current goal
    // Sliding along a wall moves the pilot without bringing it closer: the nearest it has come to
    // the target, and when.
    float closest = 0.0f;
    double closestAt = -1.0;
    std::map<std::string, double> blockedUntil;
    int zonesOpenSeen = -1;
    int lastDay = -1;
    bool wasAlive = true;
    int deathCount = 0;
    bool reachedFinish = false;
};

} // namespace Ostrel::Autopilot
