/*
 * Asks the physics world what a ray, a sphere or a box meets and compares the answer by object
 * name. Colliders are placed through the fixture and mostly queried without running a frame, so
 * the answers must reflect the scene as it stands at the call. Layer masks, the trigger choice and
 * the reach decide what counts as a hit. Results hold refs to colliders, which may turn null after
 * destruction, so names are read through a helper that allows for it.
 */
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ostrel::Platform {
namespace {

using Testing::PhysicsFixture;

// A ref that has gone null becomes a readable name, so a comparison fails with a message instead
// of a crash.
std::string NameOf(const Ref<Collider>& c) { return c ? c->sceneObject().name() : std::string("<null>"); }

std::vector<std::string> Names(const std::vector<Ref<Collider>>& found)
{
    std::vector<std::string> names;
    for (const auto& c : found) names.push_back(NameOf(c));
    // Sorted because the overlap tests check which colliders were found, not in what order.
    std::sort(names.begin(), names.end());
    return names;
}

// Along +Z from the origin: a trigger sphere "Zone" at 3, a "Wall" at 5, a "Crate" at 8.
struct Corridor {
    PhysicsFixture physics;
    // The surfaces facing the origin are at 3 - 0.5 = 2.5 for the zone, 5 - 0.25 = 4.75 for the
    // wall and 8 - 0.5 = 7.5 for the crate. The crate is given no layer and so lands on the
    // default one.
    Corridor()
    {
        physics.Sphere("Zone", {0, 0, 3}, 0.5f, Testing::ZoneLayer, true);
        physics.Box("Wall", {0, 0, 5}, {4, 4, 0.5f}, Testing::WallLayer);
        physics.Box("Crate", {0, 0, 8}, {1, 1, 1});
    }
};

struct RayCase {
    const char* name;
    // One bit for each layer number; a collider counts when the bit of its layer is set.
    std::uint32_t mask;
    QueryTriggerInteraction triggers;
    // Matters when triggers is UseGlobal; Ignore and Collide override it.
    bool globalTriggers;
    float maxDistance;
    const char* expected; // "" for no hit
    float distance;
};

class RaycastFilters : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastFilters, FirstHitHonoursMaskTriggersAndReach)
{
    const RayCase& c = GetParam();
    Corridor corridor;
    corridor.physics.world().queriesHitTriggers = c.globalTriggers;
    const auto hit = corridor.physics.world().Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers);
    if (std::string(c.expected).empty()) {
        EXPECT_FALSE(hit.has_value());
        // A miss has no hit to read, so the checks below must not run.
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(NameOf(hit->collider), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    // The ray starts at the origin and runs along +z with unit length, so the z of the hit equals
    // its distance; the normal points back at the ray.
    EXPECT_NEAR(hit->point.z, c.distance, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
}

constexpr std::uint32_t All = PhysicsWorld::AllLayers;
const RayCase rayCases[] = {
    {"TriggerCountsByDefault", All, QueryTriggerInteraction::UseGlobal, true, PhysicsWorld::Infinity, "Zone", 2.5f},
    {"IgnoreSkipsTheTrigger", All, QueryTriggerInteraction::Ignore, true, PhysicsWorld::Infinity, "Wall", 4.75f},
    {"GlobalSettingSkipsTheTrigger", All, QueryTriggerInteraction::UseGlobal, false, PhysicsWorld::Infinity, "Wall",
     4.75f},
    {"CollideOverridesTheGlobalSetting", All, QueryTriggerInteraction::Collide, false, PhysicsWorld::Infinity, "Zone",
     2.5f},
    {"MaskSeesOnlyTheCrate", 1u << Testing::DefaultLayer, QueryTriggerInteraction::Collide, true,
     PhysicsWorld::Infinity, "Crate", 7.5f},
    {"EmptyMaskSeesNothing", 0u, QueryTriggerInteraction::Collide, true, PhysicsWorld::Infinity, "", 0.0f},
    {"ShortRayStopsBeforeTheZone", All, QueryTriggerInteraction::Collide, true, 2.0f, "", 0.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, RaycastFilters, ::testing::ValuesIn(rayCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RaycastAll, ReturnsEveryHitNearestFirst)
{
    Corridor corridor;
    // Cast from the far end, so nearest first is the reverse of the order in which the corridor
    // was built. The near faces are at z 8.5, 5.25 and 3.5, giving distances of 11.5, 14.75 and
    // 16.5.
    const auto hits = corridor.physics.world().RaycastAll({0, 0, 20}, {0, 0, -1});
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(NameOf(h.collider));
    EXPECT_EQ(names, (std::vector<std::string>{"Crate", "Wall", "Zone"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
}

TEST(OverlapQueries, SphereHonoursMaskAndTriggerChoice)
{
    Corridor corridor;
    PhysicsWorld& world = corridor.physics.world();
    // The sphere reaches from z 2.8 to 5.2, past the zone's end at 3.5 and the wall's face at
    // 4.75. With radius 0.1 it stays in the gap between them.
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 4}, 1.2f)), (std::vector<std::string>{"Wall", "Zone"}));
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 4}, 1.2f, All, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Wall"}));
    EXPECT_EQ(Names(world.OverlapSphere({0, 0, 4}, 1.2f, 1u << Testing::ZoneLayer)), (std::vector<std::string>{"Zone"}));
    EXPECT_TRUE(world.OverlapSphere({0, 0, 4}, 0.1f).empty());
}

TEST(OverlapQueries, RotatedBoxReachesWhatTheAxisAlignedOneMisses)
{
    PhysicsFixture physics;
    physics.Sphere("Target", {2, 0, 2}, 0.3f);
    const glm::vec3 half(3.0f, 0.2f, 0.2f);
    PhysicsWorld& world = physics.world();
    // Unrotated, the box reaches z = 0.2 while the target starts at 1.7. The target's centre is
    // about 2.83 from the origin, within the half length of 3, so a turn alone can bring it into
    // reach.
    EXPECT_TRUE(world.OverlapBox({0, 0, 0}, half).empty());
    // A yaw of -45 degrees turns the box's long x axis toward +x+z, through the target.
    EXPECT_EQ(Names(world.OverlapBox({0, 0, 0}, half, EulerToQuat({0, -45, 0}))), (std::vector<std::string>{"Target"}));
    // The opposite turn points the long axis toward +x-z, which catches a rotation applied with
    // the wrong sign.
    EXPECT_TRUE(world.OverlapBox({0, 0, 0}, half, EulerToQuat({0, 45, 0})).empty());
}

TEST(OverlapQueries, BoxAgainstEveryShapeKind)
{
    PhysicsFixture physics;
    physics.Box("Box", {0, 0, 0}, {1, 1, 1});
    physics.Sphere("Ball", {3, 0, 0}, 0.5f);
    auto& capsule = physics.Object("Pole", {6, 0, 0}).AddComponent<CapsuleCollider>();
    capsule.direction = CapsuleCollider::Z;
    capsule.height = 4.0f;
    capsule.radius = 0.25f;
    capsule.Refresh();
    auto& mesh = physics.Object("Ramp", {9, 0, 0}).AddComponent<MeshCollider>();
    mesh.SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    PhysicsWorld& world = physics.world();
    struct Probe {
        glm::vec3 center;
        glm::vec3 half;
        const char* expected;
    };
    // Each hit probe overlaps its shape by a little and no neighbour. The pole runs along z to 2,
    // so a probe from 1.8 to 2 touches it and one from 2.4 does not; the mesh lies at y = 0, so a
    // probe from -0.05 to 0.15 crosses it and one from 0.2 does not.
    const Probe probes[] = {
        {{0.9f, 0, 0}, {0.45f, 0.1f, 0.1f}, "Box"},
        {{3.0f, 0.7f, 0}, {0.3f, 0.3f, 0.3f}, "Ball"},
        {{6.0f, 0, 1.9f}, {0.1f, 0.1f, 0.1f}, "Pole"},
        {{9.5f, 0.05f, 0.5f}, {0.1f, 0.1f, 0.1f}, "Ramp"},
        {{9.5f, 0.3f, 0.5f}, {0.1f, 0.1f, 0.1f}, ""},
        {{6.0f, 0, 2.5f}, {0.1f, 0.1f, 0.1f}, ""},
    };
    for (const Probe& p : probes) {
        const auto found = world.OverlapBox(p.center, p.half);
        if (std::string(p.expected).empty()) {
            EXPECT_TRUE(found.empty()) << "probe at x " << p.center.x << " z " << p.center.z;
        } else {
            EXPECT_EQ(Names(found), (std::vector<std::string>{p.expected}));
        }
    }
}

// No frame or step runs in this test, so each change of the transform has to reach the next query
// by itself.
TEST(TransformSync, QueriesSeeMovedScaledAndReparentedCollidersAtOnce)
{
    PhysicsFixture physics;
    auto& ball = physics.Sphere("Ball", {0, 0, 5}, 0.5f);
    PhysicsWorld& world = physics.world();
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_NEAR(world.Raycast({0, 0, 0}, {0, 0, 1})->distance, 4.5f, 1e-4f);

    ball.transform().SetLocalScale(glm::vec3(2.0f));
    // Doubling the scale makes the radius 1, so the near side moves from 4.5 to 4.
    EXPECT_NEAR(world.Raycast({0, 0, 0}, {0, 0, 1})->distance, 4.0f, 1e-4f);

    ball.transform().SetPosition({10, 0, 5});
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(world.Raycast({10, 0, 0}, {0, 0, 1}));

    SceneObject& cart = physics.Object("Cart", {0, 0, 0});
    ball.transform().SetParent(&cart.transform());
    // The ball is at x = 10 when it joins the cart at 0; moving the cart by -10 brings it back to
    // x = 0, onto the first ray's line.
    cart.transform().SetPosition({-10, 0, 0});
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(NameOf(world.Raycast({0, 0, 0}, {0, 0, 1})->collider), "Ball");
}

TEST(QueryResults, RefsReadNullOnceTheColliderIsDestroyed)
{
    PhysicsFixture physics;
    auto& ball = physics.Sphere("Ball", {0, 0, 5}, 0.5f);
    // Both results are kept across the destruction, to check that refs already handed out turn
    // null and not just that later queries miss.
    const auto hit = physics.world().Raycast({0, 0, 0}, {0, 0, 1});
    const auto found = physics.world().OverlapSphere({0, 0, 5}, 1.0f);
    ASSERT_TRUE(hit && hit->collider);
    ASSERT_EQ(found.size(), 1u);
    physics.scene().Destroy(ball.sceneObject());
    physics.Frames(1);
    EXPECT_FALSE(hit->collider);
    EXPECT_FALSE(found[0]);
    EXPECT_FALSE(physics.world().Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST(QueryInput, UnusableInputIsAWarnedMiss)
{
    PhysicsFixture physics;
    // The ball sits where the bad queries aim, so an empty answer cannot be put down to an empty
    // scene.
    physics.Sphere("Ball", {0, 0, 0}, 1.0f);
    PhysicsWorld& world = physics.world();
    ScopedLogCapture log;
    const float nan = std::nanf("");
    EXPECT_FALSE(world.Raycast({0, 0, -5}, {0, 0, 0}));
    EXPECT_FALSE(world.Raycast({nan, 0, -5}, {0, 0, 1}));
    EXPECT_TRUE(world.RaycastAll({0, 0, -5}, {0, nan, 1}).empty());
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_TRUE(world.OverlapBox({0, 0, 0}, {nan, 1, 1}).empty());
    EXPECT_TRUE(world.OverlapBox({0, 0, 0}, {1, 1, 1}, glm::quat(0, 0, 0, 0)).empty());
    // One warning for each of the six calls above.
    EXPECT_EQ(log.Count(LogLevel::Warning), 6);
    // Unharmed afterwards.
    EXPECT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 1}));
}

} // namespace
} // namespace Ostrel::Platform
