/*
 * Puts bodies and colliders into a small scene, lets time pass and checks where they end up, which
 * triggers fired and what was logged. Time advances either in frames of a sixtieth of a second,
 * which the engine turns into fixed steps of 0.02 s, or by calling Step on the world when a test
 * needs an exact number of steps. Forces, moves and velocities are handed to a body before the
 * step that is to use them. The checks on authored shapes need no engine: they call Validate
 * directly on components of a lone object.
 */
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Ostrel::Platform {
namespace {

using Testing::PhysicsFixture;
using Testing::TriggerJournal;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Moves its kinematic body a fixed stride along +X every physics step, the way a mover system does.
class Strider : public Component {
    OSTREL_TYPE(Strider)

public:
    template <class V>
    void Fields(V&)
    {}
    glm::vec3 stride{0.1f, 0.0f, 0.0f};
    // The target is measured from where the body is now, not from a running total, so a body held
    // back by a wall asks for one stride beyond its actual place each step. The object must carry
    // a Rigidbody.
    void FixedUpdate() override
    {
        auto& body = RequireComponent<Rigidbody>();
        body.MovePosition(body.position() + stride);
    }
};

struct Ground {
    PhysicsFixture physics;
    // The box is 1 high and centred at -0.5, which puts its top at y = 0; a ball of radius 0.5
    // therefore rests with its centre at 0.5.
    Ground() { physics.Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

    // The collider is added before the body, and the returned reference is to the body; the scene
    // object is reached through it when a test needs the layer.
    Rigidbody& Ball(const glm::vec3& at, float radius = 0.5f)
    {
        auto& sphere = physics.Sphere("Ball", at, radius);
        return sphere.sceneObject().AddComponent<Rigidbody>();
    }
};

TEST(DynamicBodies, FallAndComeToRestOnTheGround)
{
    Ground g;
    Rigidbody& ball = g.Ball({0, 3, 0});
    // A sixth of a second leaves the ball in the air and falling; the four seconds that follow are
    // for landing and settling.
    g.physics.Frames(10);
    EXPECT_LT(ball.velocity().y, -0.5f);
    g.physics.Frames(240);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(ball.velocity()), 0.0f, 0.05f);
}

// A body asleep on a static collider falls once the collider moves from under it, whether the
// scene holds a few bodies or many (others resting far off).
class SleepersOnAMovedShelf : public ::testing::TestWithParam<int> {};

// The parameter is the number of other bodies. The shelf is 2 wide, so at x = 6 it covers 5 to 7
// and leaves nothing under the sleeper at x = 0 until the floor, whose top is at -20.
TEST_P(SleepersOnAMovedShelf, WakeAndFall)
{
    PhysicsFixture physics;
    physics.Box("Floor", {0, -20.5f, 0}, {200, 1, 200});
    BoxCollider& shelf = physics.Box("Shelf", {0, -0.5f, 0}, {2, 1, 2});
    auto& sleeper = physics.Sphere("Sleeper", {0, 0.5f, 0}, 0.5f).sceneObject().AddComponent<Rigidbody>();
    for (int i = 0; i < GetParam(); ++i) {
        // Rows of twenty, 2 apart with a diameter of 1, so the others never touch. They start at
        // -19.5, already resting on the floor: forty of them fill x 20 to 58 at z 20 and 22.
        physics.Sphere("Other", {20.0f + 2.0f * static_cast<float>(i % 20), -19.5f, 20.0f + 2.0f * static_cast<float>(i / 20)}, 0.5f)
            .sceneObject()
            .AddComponent<Rigidbody>();
    }
    physics.Frames(300);
    // Without this the test could pass with a body that never slept, and would prove nothing about
    // waking.
    ASSERT_TRUE(sleeper.IsSleeping());
    shelf.transform().SetPosition({6, -0.5f, 0});
    physics.Frames(30);
    EXPECT_LT(sleeper.position().y, -0.5f);
}

INSTANTIATE_TEST_SUITE_P(DynamicBodies, SleepersOnAMovedShelf, ::testing::Values(0, 40),
                         [](const auto& info) { return info.param == 0 ? std::string("Alone") : std::string("AmongMany"); });

TEST(DynamicBodies, CollideOnlyWhereTheLayerMatrixSays)
{
    Ground g;
    Rigidbody& solid = g.Ball({0, 2, 0});
    Rigidbody& ghost = g.Ball({3, 2, 0});
    // The ghost starts above the same ground as the solid ball, which reaches to x = 20, so only
    // its layer can let it fall through.
    ghost.sceneObject().SetLayer(Testing::GhostLayer);
    g.physics.Frames(120);
    EXPECT_NEAR(solid.position().y, 0.5f, 0.05f);
    EXPECT_LT(ghost.position().y, -2.0f);
}

TEST(DynamicBodies, LandOnAStaticMesh)
{
    PhysicsFixture physics;
    auto& floor = physics.Object("Floor", {0, 0, 0}).AddComponent<MeshCollider>();
    // A flat square at y = 0 made of two triangles that share the diagonal from vertex 0 to 2. The
    // order 0, 2, 1 makes the edge product point up, toward the falling ball.
    floor.SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    auto& ball = physics.Sphere("Ball", {0, 2, 0}, 0.5f).sceneObject().AddComponent<Rigidbody>();
    physics.Frames(180);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.06f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    glm::vec3 push;
    float expectedSpeed; // along x after one step, mass 2
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

// Exactly one step of 0.02 s runs between the push and the reading, so modes that act over time
// and modes that act at once can be compared by speed alone.
TEST_P(ForceModes, ChangeTheVelocityAsTheirUnitsSay)
{
    PhysicsFixture physics;
    auto& body = physics.Sphere("Ball", {0, 0, 0}, 0.5f).sceneObject().AddComponent<Rigidbody>();
    body.mass = 2.0f;
    body.useGravity = false;
    physics.world().Step(0.02f);
    body.AddForce(GetParam().push, GetParam().mode);
    physics.world().Step(0.02f);
    EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// With mass 2, a force of 100 gives 100 / 2 * 0.02 = 1 m/s and an impulse of 4 gives 4 / 2 = 2.
// The last two leave the mass out: 50 * 0.02 = 1, and 3 stays 3.
const ForceCase forceCases[] = {
    {"ForceSpreadsOverTheStep", ForceMode::Force, {100, 0, 0}, 100.0f / 2.0f * 0.02f},
    {"ImpulseDividesByMass", ForceMode::Impulse, {4, 0, 0}, 2.0f},
    {"AccelerationIgnoresMass", ForceMode::Acceleration, {50, 0, 0}, 50.0f * 0.02f},
    {"VelocityChangeIgnoresMass", ForceMode::VelocityChange, {3, 0, 0}, 3.0f},
};

INSTANTIATE_TEST_SUITE_P(Cases, ForceModes, ::testing::ValuesIn(forceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DynamicBodies, FrozenRotationIgnoresTorqueAndFrozenAxisIgnoresPushes)
{
    PhysicsFixture physics;
    auto& body = physics.Box("Crate", {0, 0, 0}, {1, 1, 1}).sceneObject().AddComponent<Rigidbody>();
    body.useGravity = false;
    // This assignment replaces the whole set of constraints, so the Y flag has to be set after it.
    body.constraints = RigidbodyConstraints::FreezeRotation();
    body.constraints.freezePositionY = true;
    physics.world().Step(0.02f);
    body.AddTorque({50, 0, 50}, ForceMode::Impulse);
    body.AddForce({1, 5, 0}, ForceMode::Impulse);
    for (int i = 0; i < 20; ++i) physics.world().Step(0.02f);
    const glm::quat r = body.rotation();
    // A quaternion and its negative are the same rotation, so no rotation means w near 1 or near
    // -1.
    EXPECT_NEAR(std::abs(r.w), 1.0f, 1e-5f);
    EXPECT_NEAR(body.position().y, 0.0f, 1e-5f);
    // The same impulse pushes along x and y; progress in x over 0.4 s shows that freezing one axis
    // leaves the other free.
    EXPECT_GT(body.position().x, 0.3f);
}

TEST(DynamicBodies, WalkingByMovePositionIsStoppedByWalls)
{
    Ground g;
    g.physics.Box("Wall", {3, 1, 0}, {0.3f, 2, 4});
    SceneObject& player = g.physics.Object("Player", {0, 0.02f, 0});
    auto& capsule = player.AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    // Half the height, so the capsule's lowest point is at the object's origin and the player's y
    // reads as the height of its feet.
    capsule.center = {0, 0.9f, 0};
    capsule.Refresh();
    auto& body = player.AddComponent<Rigidbody>();
    // Keeps the capsule upright; tipping over would change how far its centre stays from the wall.
    body.constraints = RigidbodyConstraints::FreezeRotation();
    auto& walker = player.AddComponent<Strider>(); // 5 m/s along +X, like the movement system
    walker.stride = {0.1f, 0, 0};
    float furthest = 0.0f;
    for (int i = 0; i < 180; ++i) {
        g.physics.Frames(1);
        // The largest x is kept from each frame, because a body that went too deep and was pushed
        // back would look right at the end.
        furthest = std::max(furthest, player.transform().position().x);
    }
    // The wall's near face is at 3 - 0.15 = 2.85 and the capsule's radius is 0.4, so contact is at
    // 2.45 and the limit at 2.57. Unhindered, three seconds would carry the player 15 m.
    EXPECT_LT(furthest, 3.0f - 0.15f - 0.4f + 0.12f); // into the wall by at most about one stride
    EXPECT_GT(player.transform().position().x, 2.2f);
    EXPECT_NEAR(player.transform().position().y, 0.0f, 0.05f);
}

TEST(KinematicBodies, MovePositionMovesTheTransformAndFiresTriggers)
{
    // Declared before the fixture and so destroyed after it: the journal component in the scene
    // keeps a raw pointer to this vector.
    std::vector<std::string> journal;
    PhysicsFixture physics;
    physics.Box("Zone", {2, 0, 0}, {1, 2, 2}, Testing::ZoneLayer, true)
        .sceneObject()
        .AddComponent<TriggerJournal>()
        .journal = &journal;
    SceneObject& mover = physics.Object("Mover", {0, 0, 0});
    mover.AddComponent<SphereCollider>().radius = 0.25f;
    mover.AddComponent<Rigidbody>().isKinematic = true;
    mover.AddComponent<Strider>();
    physics.Frames(60); // one second: fifty steps of 0.1 m
    EXPECT_NEAR(mover.transform().position().x, 5.0f, 1e-3f);
    // The zone spans x 1.5 to 2.5 and the mover's radius is 0.25, so they overlap from 1.25 to
    // 2.75, and the mover is well clear by x = 5. The journal sits on the zone, hence one entry
    // for each event.
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone.Enter(Mover)", "Zone.Exit(Mover)"}));
}

TEST(KinematicBodies, LongMoveStillFiresTheThinTriggerItPassed)
{
    std::vector<std::string> journal;
    PhysicsFixture physics;
    physics.Box("Gate", {0, 0, 0}, {0.1f, 2, 2}, Testing::ZoneLayer, true)
        .sceneObject()
        .AddComponent<TriggerJournal>()
        .journal = &journal;
    SceneObject& mover = physics.Object("Mover", {-5, 0, 0});
    mover.AddComponent<SphereCollider>().radius = 0.25f;
    auto& body = mover.AddComponent<Rigidbody>();
    body.isKinematic = true;
    physics.world().Step(0.02f);
    // Ten metres in a single step across a gate 0.1 thick: the mover overlaps it neither at the
    // start nor at the end, yet Enter and Exit must both come from this step, in that order.
    body.MovePosition({5, 0, 0});
    physics.world().Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Gate.Enter(Mover)", "Gate.Exit(Mover)"}));
    // A further step with no new move must not report the passage again.
    physics.world().Step(0.02f);
    EXPECT_EQ(journal.size(), 2u);
}

TEST(KinematicBodies, PushDynamicBodiesAside)
{
    Ground g;
    Rigidbody& ball = g.Ball({1.0f, 0.5f, 0});
    SceneObject& pusher = g.physics.Object("Pusher", {-1.0f, 0.5f, 0});
    pusher.AddComponent<BoxCollider>();
    pusher.AddComponent<Rigidbody>().isKinematic = true;
    pusher.AddComponent<Strider>().stride = {0.05f, 0, 0};
    // 1.5 s are 75 steps of 0.05, which take the pusher from -1 to about 2.75, well past the place
    // where the ball started.
    g.physics.Frames(90);
    EXPECT_GT(ball.position().x, pusher.transform().position().x + 0.9f);
}

TEST(Interpolation, DrawsTheBlendOfTheLastTwoStepsWhileGameplayReadsTheTruth)
{
    PhysicsFixture physics;
    SceneObject& ship = physics.Object("Ship", {0, 0, 0});
    SceneObject& sail = physics.Object("Sail", {0, 1, 0}, Testing::DefaultLayer, &ship);
    auto& body = ship.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.interpolate = true;
    physics.engine.RunFrame(1.0f / 60.0f); // no step yet
    // Set after the first frame and before the one that steps, so the step's whole 0.02 m comes
    // from this velocity.
    body.SetVelocity({1, 0, 0});
    physics.engine.RunFrame(1.0f / 60.0f); // one step; two thirds of a step left over
    const float alpha = physics.engine.clock().FixedInterpolation();
    // Near 0 or 1 the blend would match one of the two steps, and near 0.5 a swapped blend would
    // pass too.
    ASSERT_GT(alpha, 0.5f);
    EXPECT_NEAR(body.position().x, 0.02f, 1e-5f);
    EXPECT_NEAR(body.InterpolatedPose().position.x, 0.02f * alpha, 1e-5f);
    // The sail has no body of its own, so its drawn place must come from the ship's blended pose:
    // about 0.0133 in x where the ship's true position is 0.02, with its own height of 1 kept.
    const glm::mat4 drawn = physics.world().RenderMatrix(sail.transform());
    EXPECT_NEAR(drawn[3].x, 0.02f * alpha, 1e-5f);
    EXPECT_NEAR(drawn[3].y, 1.0f, 1e-5f);

    // A teleport is not smeared across the old and the new place.
    ship.transform().SetPosition({7, 0, 0});
    EXPECT_NEAR(body.InterpolatedPose().position.x, 7.0f, 1e-5f);
}

TEST(BadInput, NonFiniteMovesAndPosesNeverSpreadIntoTheScene)
{
    Ground g;
    Rigidbody& ball = g.Ball({0, 0.5f, 0});
    g.physics.Frames(5);
    ScopedLogCapture log;
    const float nan = std::nanf("");
    ball.MovePosition({nan, 0, 0});
    ball.AddForce({0, nan, 0});
    ball.SetVelocity({nan, nan, nan});
    g.physics.Frames(5);
    EXPECT_TRUE(Finite(ball.position()));
    EXPECT_TRUE(Finite(ball.velocity()));
    // One warning for each of the three refused calls, and none added by the five frames after
    // them.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);

    // A static collider whose transform goes NaN drops out of queries until it is finite again.
    auto& wall = g.physics.Box("Wall", {0, 0, 5}, {2, 2, 0.2f});
    wall.transform().SetPosition({nan, 0, 5});
    EXPECT_FALSE(g.physics.world().Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    g.physics.Frames(5);
    wall.transform().SetPosition({0, 0, 5});
    const auto hit = g.physics.world().Raycast({0, 0, 0}, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->sceneObject().name(), "Wall");
}

TEST(BadInput, DegenerateShapeIsInertWithOneWarning)
{
    Ground g;
    // Opened before the box is made, so a warning given on creation is counted as well.
    ScopedLogCapture log;
    auto& flat = g.physics.Box("Flat", {0, 1, 0}, {1, 0, 1});
    g.physics.Frames(30);
    EXPECT_FALSE(flat.IsInWorld());
    // Thirty frames with the same bad size must not repeat the warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("/Flat:BoxCollider"));
    EXPECT_TRUE(log.Contains("\"size\""));
    // No Refresh follows: the frames have to pick up the corrected size by themselves.
    flat.size = {1, 1, 1};
    g.physics.Frames(2);
    EXPECT_TRUE(flat.IsInWorld());

    // Scaled to nothing (a node shrinking away) is silent.
    auto& node = g.physics.Sphere("Node", {3, 1, 0}, 0.5f);
    node.transform().SetLocalScale(glm::vec3(0.0f));
    g.physics.Frames(2);
    EXPECT_FALSE(node.IsInWorld());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

struct AuthoredCase {
    const char* name;
    // Adds the faulty component to the given object and returns it through the base type, so
    // colliders and bodies can share one table.
    std::function<Component&(SceneObject&)> make;
    const char* field;
};

class AuthoredShapes : public ::testing::TestWithParam<AuthoredCase> {};

TEST_P(AuthoredShapes, ValidateNamesThePathAndTheField)
{
    SceneObject crate("Crate");
    Component& component = GetParam().make(crate);
    try {
        if (auto* collider = dynamic_cast<Collider*>(&component)) collider->Validate();
        if (auto* body = dynamic_cast<Rigidbody*>(&component)) body->Validate();
        // Reached when Validate accepts the component, or when it is neither a collider nor a
        // body. FAIL returns from the test, so the handler below is not involved.
        FAIL() << "no DataError";
    } catch (const DataError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Crate:"), std::string::npos) << message;
        EXPECT_NE(message.find(std::string("\"") + GetParam().field + "\""), std::string::npos) << message;
    }
}

// The lambdas spell out Component& because a deduced return type would drop the reference and hand
// back a copy. With three vertices the valid indices are 0 to 2, so 3 is the first one out of
// range.
const AuthoredCase authoredCases[] = {
    {"BoxOfZeroSize", [](SceneObject& o) -> Component& { auto& c = o.AddComponent<BoxCollider>(); c.size = {1, 0, 1}; return c; }, "size"},
    {"SphereOfNegativeRadius", [](SceneObject& o) -> Component& { auto& c = o.AddComponent<SphereCollider>(); c.radius = -1; return c; }, "radius"},
    {"CapsuleWithNanCentre", [](SceneObject& o) -> Component& { auto& c = o.AddComponent<CapsuleCollider>(); c.center.x = std::nanf(""); return c; }, "center"},
    {"CapsuleAlongAFourthAxis", [](SceneObject& o) -> Component& { auto& c = o.AddComponent<CapsuleCollider>(); c.direction = 3; return c; }, "direction"},
    {"MeshWithoutTriangles", [](SceneObject& o) -> Component& { return o.AddComponent<MeshCollider>(); }, "triangles"},
    {"MeshIndexOutOfRange", [](SceneObject& o) -> Component& { auto& c = o.AddComponent<MeshCollider>(); c.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}; c.triangles = {0, 1, 3}; return c; }, "triangles"},
    {"BodyWithoutMass", [](SceneObject& o) -> Component& { auto& c = o.AddComponent<Rigidbody>(); c.mass = 0; return c; }, "mass"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AuthoredShapes, ::testing::ValuesIn(authoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The owner of the hand goes from none to the root, then to the nearer arm, back to the root when
// the arm's body is disabled, and to none again once the root's body is destroyed. The collider
// itself must stay in the world throughout the last change.
TEST(Compounds, CollidersFollowTheNearestBodyAsBodiesComeAndGo)
{
    PhysicsFixture physics;
    SceneObject& root = physics.Object("Root", {0, 0, 0});
    SceneObject& arm = physics.Object("Arm", {1, 0, 0}, Testing::DefaultLayer, &root);
    auto& hand = physics.Object("Hand", {2, 0, 0}, Testing::DefaultLayer, &arm).AddComponent<SphereCollider>();
    EXPECT_EQ(hand.attachedRigidbody(), nullptr);
    auto& rootBody = root.AddComponent<Rigidbody>();
    EXPECT_EQ(hand.attachedRigidbody(), &rootBody);
    auto& armBody = arm.AddComponent<Rigidbody>();
    EXPECT_EQ(hand.attachedRigidbody(), &armBody);
    armBody.SetEnabled(false);
    EXPECT_EQ(hand.attachedRigidbody(), &rootBody);
    physics.scene().Destroy(rootBody);
    // The destruction is checked after a frame has run, not straight after the call.
    physics.Frames(1);
    EXPECT_EQ(hand.attachedRigidbody(), nullptr);
    EXPECT_TRUE(hand.IsInWorld());
}

} // namespace
} // namespace Ostrel::Platform
