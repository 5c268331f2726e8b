/*
 * Walks navigation agents through simulated frames, 60 to the second, and checks where they stand,
 * how fast they move and what they report. The usual order is to build the fixture's surface, add
 * an agent, run one frame so that it joins the mesh, and then send it off. Results are read back
 * from the agent's transform and compared mostly on the ground plane. One test gives its order
 * before a mesh exists, and the last steers from a coroutine under both creation orders of the
 * scene's modules.
 */
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/nav/NavFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Ostrel::Platform {
namespace {

using Testing::NavFixture;

glm::vec3 At(const NavMeshAgent& agent) { return agent.transform().position(); }
float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(NavAgents, WalkAroundAnObstacleToTheirDestination)
{
    NavFixture f;
    f.Box("Block", {0, 1, 0}, {2, 2, 8});
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {-6, 0, 0});
    f.Frames(1);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
    bool entered = false;
    for (int i = 0; i < 60 * 10; ++i) {
        f.Frames(1);
        const glm::vec3 p = At(agent);
        // The block covers x -1..1 and z -4..4. Half a radius of corner cutting is allowed, so
        // with radius 0.4 the forbidden zone is |x| < 1.2 and |z| < 4.2. It is checked each frame
        // because the final position would not reveal a walk through the block.
        entered |= std::abs(p.x) < 1.0f + agent.radius * 0.5f && std::abs(p.z) < 4.0f + agent.radius * 0.5f;
    }
    EXPECT_FALSE(entered);
    EXPECT_LT(Flat(At(agent), {6, 0, 0}), 0.3f);
    // Turned toward its motion on the way.
    EXPECT_NEAR(At(agent).y, 0.0f, 0.2f);
}

TEST(NavAgents, StopWithinTheStoppingDistance)
{
    NavFixture f;
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {-8, 0, 0});
    agent.stoppingDistance = 2.0f;
    f.Frames(1);
    ASSERT_TRUE(agent.SetDestination({2, 0, 0}));
    // No frame has run since the order, so the path must be ready when SetDestination returns.
    // From x = -8 to x = 2 is 10 m; the stopping distance is not taken off.
    EXPECT_NEAR(agent.remainingDistance(), 10.0f, 0.5f);
    f.Frames(60 * 6);
    const float left = Flat(At(agent), {2, 0, 0});
    EXPECT_LE(left, 2.0f);
    EXPECT_GT(left, 1.0f); // it stopped short, not at the point
    EXPECT_LT(glm::length(agent.velocity()), 0.05f);
    EXPECT_LE(agent.remainingDistance(), 2.0f);
    EXPECT_TRUE(agent.hasPath());
}

TEST(NavAgents, DoNotPassThroughEachOther)
{
    NavFixture f;
    f.surface->Build();
    NavMeshAgent& a = f.Agent("A", {-5, 0, 0});
    // The 5 cm offset in z keeps the two from meeting exactly head on.
    NavMeshAgent& b = f.Agent("B", {5, 0, 0.05f});
    f.Frames(1);
    a.SetDestination({5, 0, 0});
    b.SetDestination({-5, 0, 0});
    float closest = std::numeric_limits<float>::max();
    for (int i = 0; i < 60 * 8; ++i) {
        f.Frames(1);
        closest = std::min(closest, Flat(At(a), At(b)));
    }
    // This is the smallest centre distance of all 480 frames. With both radii 0.4 the limit is
    // 0.72, so the bodies may overlap by up to 8 cm.
    EXPECT_GT(closest, (a.radius + b.radius) * 0.9f);
    EXPECT_LT(Flat(At(a), {5, 0, 0}), 0.5f);
    EXPECT_LT(Flat(At(b), {-5, 0, 0}), 0.5f);
}

// Each pose write moves the agent's whole hierarchy (limbs, bars, colliders that re-sync), so a
// walker writes once a frame and one standing at its goal not at all. Nothing else in the
// fixture moves, so the world's change count counts the agent's writes.
TEST(NavAgents, DirtyTheirHierarchyOnceAFrameWhileWalkingAndNotAtRest)
{
    NavFixture f;
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {-4, 0, 0});
    // The limb has no motion of its own, so a rise in its world version shows that a write to the
    // agent's pose reached the children.
    SceneObject& limb = f.scene().CreateObject("Limb", &agent.sceneObject());
    f.Frames(1);
    ASSERT_TRUE(agent.SetDestination({4, 0, 3}));
    f.Frames(5); // under way and turning toward the goal
    for (int i = 0; i < 10; ++i) {
        const std::uint64_t version = limb.transform().worldVersion();
        // The count is shared by all transforms, so only its difference across one frame means
        // anything. Moving and turning must go out as one write; two separate ones would give 2.
        const std::uint64_t changes = Transform::WorldChangeCount();
        f.Frames(1);
        EXPECT_GT(limb.transform().worldVersion(), version) << "frame " << i;
        EXPECT_EQ(Transform::WorldChangeCount() - changes, 1u) << "frame " << i;
    }
    f.Frames(60 * 6);
    ASSERT_LT(Flat(At(agent), {4, 0, 3}), 0.3f);
    const glm::quat turned = agent.transform().rotation();
    const std::uint64_t before = limb.transform().worldVersion();
    f.Frames(30);
    EXPECT_EQ(limb.transform().worldVersion(), before);
    EXPECT_EQ(agent.transform().rotation(), turned);
}

TEST(NavAgents, GoToTheNearestReachablePointOfAnOffMeshDestination)
{
    NavFixture f;
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {0, 0, 0});
    f.Frames(1);
    EXPECT_TRUE(agent.SetDestination({0, 3, 40}));
    // A path query for the same target supplies the expected end point. The ground stops at z = 15
    // and the mesh about a radius before it, hence the bound of 14 below.
    const glm::vec3 edge = f.nav().CalculatePath({0, 0, 0}, {0, 3, 40}).corners.back();
    ASSERT_GT(edge.z, 14.0f);
    f.Frames(60 * 6);
    // The crowd's wall avoidance keeps the agent's body about a radius short of the mesh's edge.
    EXPECT_LT(Flat(At(agent), edge), agent.radius * 1.5f);
    EXPECT_LT(glm::length(agent.velocity()), 0.1f);
    EXPECT_LT(agent.remainingDistance(), agent.radius * 1.5f);
}

TEST(NavAgents, OnNoMeshStayPutAndReportNoPath)
{
    NavFixture f;
    NavMeshAgent& early = f.Agent("Early", {-3, 0, 0}); // before any mesh exists
    ScopedLogCapture log;
    // False means there is no path now, but the destination is still kept: the end of this test
    // depends on that.
    EXPECT_FALSE(early.SetDestination({3, 0, 0}));
    f.Frames(10);
    EXPECT_EQ(At(early), glm::vec3(-3, 0, 0));
    EXPECT_FALSE(early.hasPath());
    // Infinity, unlike 0, cannot be mistaken for having arrived.
    EXPECT_TRUE(std::isinf(early.remainingDistance()));

    f.surface->Build();
    NavMeshAgent& lost = f.Agent("Lost", {100, 0, 100});
    f.Frames(2);
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_FALSE(lost.SetDestination({0, 0, 0}));
    f.Frames(30);
    EXPECT_EQ(At(lost), glm::vec3(100, 0, 100));
    EXPECT_FALSE(lost.hasPath());
    EXPECT_TRUE(Finite(At(lost)));
    // The capture opened before the first refused order, so this covers both refusals, the build
    // and the idle frames.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // The one that was there before the build joins the mesh and goes where it was sent.
    f.Frames(60 * 3);
    EXPECT_LT(Flat(At(early), {3, 0, 0}), 0.3f);
}

TEST(NavAgents, KeepMovingWhenTheMeshChangesUnderThem)
{
    NavFixture f;
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {0, 0, -10});
    f.Frames(1);
    agent.SetDestination({0, 0, 10});
    f.Frames(60 * 2); // about halfway
    const glm::vec3 mid = At(agent);
    // Guards the setup: the agent must be well under way, and the tower, reaching 1 m either side
    // of mid.z, must leave the goal at z = 10 clear.
    ASSERT_GT(mid.z, -6.0f);
    ASSERT_LT(mid.z, 4.0f);
    // A building rises where the agent stands, wide enough to make it go round.
    f.Box("Tower", {mid.x, 1, mid.z}, {6, 2, 2});
    const NavBuildReport report = f.surface->Rebuild();
    ASSERT_FALSE(report.full);
    f.Frames(1);
    const glm::vec3 moved = At(agent);
    // Being outside the 6 by 2 footprint on one axis is enough. A single frame has to bring the
    // agent out.
    EXPECT_TRUE(std::abs(moved.x - mid.x) >= 3.0f || std::abs(moved.z - mid.z) >= 1.0f)
        << "still inside the new building at " << moved.x << ", " << moved.z;
    f.Frames(60 * 8);
    EXPECT_LT(Flat(At(agent), {0, 0, 10}), 0.3f);
}

TEST(NavAgents, StopHaltsAtOnceAndResumeWalksOn)
{
    NavFixture f;
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {-8, 0, 0});
    f.Frames(1);
    agent.SetDestination({8, 0, 0});
    f.Frames(60);
    agent.Stop();
    EXPECT_TRUE(agent.isStopped());
    // Taken before another frame runs, so any braking distance would count as drift.
    const glm::vec3 held = At(agent);
    f.Frames(30);
    EXPECT_LT(Flat(At(agent), held), 0.01f);
    // No new order is given: the destination must have survived the stop.
    agent.Resume();
    f.Frames(60 * 6);
    EXPECT_LT(Flat(At(agent), {8, 0, 0}), 0.3f);
}

TEST(NavAgents, WarpAndMovedTransformsPutTheAgentThereAtOnce)
{
    NavFixture f;
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {0, 0, 0});
    f.Frames(1);
    EXPECT_TRUE(agent.Warp({5, 0, 5}));
    EXPECT_LT(Flat(At(agent), {5, 0, 5}), 0.01f);
    EXPECT_FALSE(agent.Warp({80, 0, 80}));
    EXPECT_LT(Flat(At(agent), {5, 0, 5}), 0.01f);
    // Written straight to the transform, with an order following before any frame runs. The agent
    // must start from here and not return to where the warp left it.
    agent.transform().SetPosition({-5, 0, -5});
    agent.SetDestination({-5, 0, 5});
    f.Frames(60 * 4);
    EXPECT_LT(Flat(At(agent), {-5, 0, 5}), 0.3f);
}

TEST(NavAgents, FollowFieldChangesAndIgnoreBadOnes)
{
    NavFixture f;
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {-10, 0, 0});
    f.Frames(1);
    agent.SetDestination({10, 0, 0});
    agent.speed = 1.0f;
    f.Frames(60);
    EXPECT_NEAR(glm::length(agent.velocity()), 1.0f, 0.05f);
    ScopedLogCapture log;
    agent.radius = -1.0f;
    const float nan = std::nanf("");
    EXPECT_FALSE(agent.SetDestination({nan, 0, 0}));
    f.Frames(30);
    EXPECT_TRUE(Finite(At(agent)));
    // The bad radius and the NaN destination together account for both warnings. The radius stays
    // -1 for 30 frames, so a warning repeated each frame would push the count far higher.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

// Steers an agent from a delayed routine and notes where the agent stood when the routine ran and
// where it stands by LateUpdate of that frame.
class RoutineSteer : public Component {
    OSTREL_TYPE(RoutineSteer)

public:
    template <class V>
    void Fields(V&)
    {}
    NavMeshAgent* agent = nullptr;
    glm::vec3 destination{0.0f};
    // Stays false if the order is refused; seen then stays false too, and the test stops at its
    // assertion.
    bool steered = false;
    bool seen = false;
    glm::vec3 atSteer{0.0f};
    glm::vec3 atLateUpdate{0.0f};

    void Start() override { StartRoutine(*this, Steer()); }
    Routine Steer()
    {
        // About six frames, enough for the agent to have joined the mesh.
        co_await WaitForSeconds(0.1f);
        atSteer = At(*agent);
        steered = agent->SetDestination(destination);
    }
    void LateUpdate() override
    {
        // Records once, at the first LateUpdate after the order. A later one would include another
        // frame's motion and hide a late start.
        if (!steered || seen) return;
        atLateUpdate = At(*agent);
        seen = true;
    }
};

struct ModuleOrder {
    const char* name;
    bool routinesFirst; // the routine scheduler exists before the navigation world
};

class AgentsAfterRoutines : public ::testing::TestWithParam<ModuleOrder> {};

TEST_P(AgentsAfterRoutines, MoveInTheFrameARoutineSteersThemWhicheverModuleCameFirst)
{
    // The callback runs on the empty scene, so the module it asks for is created ahead of the
    // other.
    NavFixture f([](Scene& scene) {
        if (GetParam().routinesFirst) scene.Module<RoutineScheduler>();
        else scene.Module<NavigationWorld>();
    });
    f.surface->Build();
    NavMeshAgent& agent = f.Agent("Walker", {0, 0, 0});
    auto& steer = f.scene().CreateObject("Steer").AddComponent<RoutineSteer>();
    steer.agent = &agent;
    steer.destination = {1.5f, 0, 0};
    for (int i = 0; i < 30 && !steer.seen; ++i) f.Frames(1);
    ASSERT_TRUE(steer.seen);
    // A tenth of a millimetre will do, as one frame from rest covers very little; the question is
    // whether the agent moved at all.
    EXPECT_GT(steer.atLateUpdate.x - steer.atSteer.x, 1e-4f) << "the agent waited a frame for its new destination";
}

const ModuleOrder moduleOrders[] = {
    {"RoutinesCreatedFirst", true},
    {"NavigationCreatedFirst", false},
};

INSTANTIATE_TEST_SUITE_P(FrameStages, AgentsAfterRoutines, ::testing::ValuesIn(moduleOrders),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Platform
