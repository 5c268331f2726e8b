/*
 * Steers the player with a scripted stick in fixed steps and checks the turn, the walking speed
 * and the stop. The turn is compared with a separate calculation of the same blend, so a change to
 * the blending rule has to be made in ExpectedHeading as well.
 */
#include "data/signals/PlayerChangeStateSignal.h"
#include "data/signals/SignalRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerTestLoadingSystem.h"
#include "player/PlayerTestScene.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace Ostrel::Testing {
namespace {

constexpr float Speed = 5.0f;
constexpr float Step = 0.02f;

// Where a yaw-only turn that blends its rotation a fraction t toward the target each step (with
// the rotations written as half-angle quaternions and renormalised) stands after `steps`.
float ExpectedHeading(float targetDegrees, float turnSpeed, int steps)
{
    // A turn speed of 10 gives 0.2 per step; 200 would give 4 and is capped at 1, which reaches
    // the target in one step.
    const double t = std::clamp(static_cast<double>(turnSpeed) * Step, 0.0, 1.0);
    double heading = 0.0;
    for (int i = 0; i < steps; ++i) {
        const double c = heading / 2.0;
        double g = glm::radians(static_cast<double>(targetDegrees)) / 2.0;
        // Adding pi to a half angle negates its sine and cosine, which is the same rotation, so
        // the blend takes the shorter way round.
        if (std::cos(c - g) < 0.0) g += glm::pi<double>();
        // No explicit renormalising is needed, as atan2 depends only on the ratio. One step from 0
        // toward 90 with t = 0.2 gives 2 * atan2(0.141, 0.941), about 17.1 degrees and not the 18
        // of a linear blend.
        heading = 2.0 * std::atan2((1.0 - t) * std::sin(c) + t * std::sin(g), (1.0 - t) * std::cos(c) + t * std::cos(g));
    }
    return static_cast<float>(glm::degrees(heading));
}

float AngleBetween(float a, float b)
{
    // Makes 270 and -90 equal, and 350 and 10 differ by 20 instead of 340.
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

struct TurnCase {
    const char* name;
    glm::vec2 stick;
    float turnSpeed;
    int steps;
    float target; // the stick's heading in degrees
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class PlayerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(PlayerTurn, EasesTowardTheStickAndWalksAtFullSpeed)
{
    const TurnCase& c = GetParam();
    PlayerTestScene s;
    auto& loader = s.Get<PlayerTestLoadingSystem>("/States/Game/Loader");
    // Has to be set before the first step, since the loader copies both values in its OnInit.
    loader.playerSpeed = Speed;
    loader.playerTurnSpeed = c.turnSpeed;
    s.input().SetScriptedStick(c.stick);
    Platform::Transform& character = s.Object("/Player").transform();

    // Stops one step early, so that the distance measured below is that of the last step alone: 5
    // * 0.02 = 0.1.
    s.RunUntilStep(c.steps - 1);
    const glm::vec3 before = character.position();
    s.RunUntilStep(c.steps);
    const glm::vec3 after = character.position();

    EXPECT_LT(AngleBetween(character.eulerAngles().y, ExpectedHeading(c.target, c.turnSpeed, c.steps)), 0.05f);
    // However slightly the stick is pushed, each step covers speed x step, and never climbs.
    EXPECT_NEAR(glm::length(glm::vec2(after.x - before.x, after.z - before.z)), Speed * Step, 1e-4f);
    EXPECT_FLOAT_EQ(after.y, 0.0f);
}

// Headings are clockwise from stick up, so right is 90. With a turn speed of 0 the blend never
// leaves 0, whatever the target.
const TurnCase turnCases[] = {
    {"StraightUpKeepsTheFacing", {0.0f, 1.0f}, 10.0f, 10, 0.0f},
    {"RightTurnsPartWayInOneStep", {1.0f, 0.0f}, 10.0f, 1, 90.0f},
    {"RightTurnsFurtherInFiveSteps", {1.0f, 0.0f}, 10.0f, 5, 90.0f},
    {"RightSettlesAt90", {1.0f, 0.0f}, 10.0f, 60, 90.0f},
    {"LeftSettlesAtMinus90", {-1.0f, 0.0f}, 10.0f, 60, -90.0f},
    {"DownTurnsAround", {0.0f, -1.0f}, 10.0f, 60, 180.0f},
    {"DiagonalSettlesAt45", {0.6f, 0.6f}, 10.0f, 60, 45.0f},
    {"SlightPushStillWalksAtFullSpeed", {0.0001f, 0.0f}, 50.0f, 1, 90.0f},
    {"TurnSpeedAboveOnePerStepSnaps", {-1.0f, 0.0f}, 200.0f, 1, -90.0f},
    {"ZeroTurnSpeedWalksStraight", {1.0f, 0.0f}, 0.0f, 20, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlayerTurn, ::testing::ValuesIn(turnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerMove, ReleaseStopsTheBodyOnceAndLaterPushesAreLeftAlone)
{
    PlayerTestScene s;
    std::vector<bool> dispatched;
    SignalRegistry::Get<PlayerChangeStateSignal>()->Subscribe([&](bool moving) { dispatched.push_back(moving); });
    auto& body = s.Get<Platform::Rigidbody>("/Player");

    s.input().SetScriptedStick({1.0f, 0.0f});
    s.RunUntilStep(3);
    // Three steps of walking, but one signal: it marks the change, not each step.
    EXPECT_EQ(dispatched, std::vector<bool>{true});

    // Shoved while walking: the stop has to cancel that too.
    body.SetVelocity({3.0f, 0.0f, 1.0f});
    body.SetAngularVelocity({0.0f, 90.0f, 0.0f});
    s.input().SetScriptedStick({0.0f, 0.0f});
    s.RunUntilStep(s.StepsRun() + 1);
    EXPECT_EQ(dispatched, (std::vector<bool>{true, false}));
    EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
    EXPECT_EQ(body.angularVelocity(), glm::vec3(0.0f));

    // At rest the system no longer touches the body.
    body.SetVelocity({2.0f, 0.0f, 0.0f});
    s.RunUntilStep(s.StepsRun() + 3);
    EXPECT_FLOAT_EQ(body.velocity().x, 2.0f);
    EXPECT_EQ(dispatched, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace Ostrel::Testing
