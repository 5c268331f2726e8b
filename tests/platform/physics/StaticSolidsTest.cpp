/*
 * Checks the walk over a physics world's static solids: which colliders it reports for a layer
 * mask, and what pose, extents, bounds and triangles it gives for a box and for a mesh. The tests
 * build a scene through PhysicsFixture, gather the reports with Walk and compare them within a
 * small tolerance. The selection test runs a frame before walking, while the box and mesh tests
 * walk straight after placing their object.
 */
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ostrel::Platform {
namespace {

using namespace Testing;

// The mesh arrays are copied into vectors owned here, so a test can read them after the walk
// without depending on how long the reported ranges stay valid.
struct Seen {
    StaticSolid solid;
    std::vector<float> vertices;
    std::vector<int> indices;
};

std::vector<Seen> Walk(PhysicsWorld& world, std::uint32_t mask)
{
    std::vector<Seen> seen;
    world.ForEachStaticSolid(mask, [&seen](const StaticSolid& s) {
        seen.push_back({s, {s.meshVertices.begin(), s.meshVertices.end()}, {s.meshIndices.begin(), s.meshIndices.end()}});
    });
    return seen;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(StaticSolids, OnlyStaticSolidEnabledCollidersOfTheMaskAreWalked)
{
    PhysicsFixture physics;
    // Of the five boxes, this one alone should pass the wall mask: Zone is a trigger, Crate has a
    // Rigidbody, Ghost is on another layer and Hidden is inactive.
    physics.Box("Wall", {0, 1, 0}, {1, 1, 1}, WallLayer);
    physics.Box("Zone", {5, 0, 0}, {1, 1, 1}, WallLayer, true);
    physics.Box("Crate", {10, 0, 0}, {1, 1, 1}, WallLayer).sceneObject().AddComponent<Rigidbody>();
    physics.Box("Ghost", {15, 0, 0}, {1, 1, 1}, GhostLayer);
    physics.Box("Hidden", {20, 0, 0}, {1, 1, 1}, WallLayer).sceneObject().SetActive(false);
    physics.Frames(1);

    const std::vector<Seen> walls = Walk(physics.world(), 1u << WallLayer);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].solid.layer, WallLayer);
    ExpectNear(walls[0].solid.center, {0, 1, 0});
    EXPECT_EQ(Walk(physics.world(), (1u << WallLayer) | (1u << GhostLayer)).size(), 2u);
    EXPECT_TRUE(Walk(physics.world(), 1u << PlayerLayer).empty());
}

TEST(StaticSolids, ABoxComesScaledAndTurnedAsItStandsNow)
{
    PhysicsFixture physics;
    BoxCollider& box = physics.Box("Wall", {0, 0, 0}, {2, 1, 4});
    box.transform().SetLocalScale({1, 3, 1});
    box.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    box.transform().SetPosition({3, 1.5f, 0}); // moved after the last step: the walk sees it

    const std::vector<Seen> seen = Walk(physics.world(), PhysicsWorld::AllLayers);
    ASSERT_EQ(seen.size(), 1u);
    const StaticSolid& s = seen[0].solid;
    EXPECT_EQ(s.kind, ColliderShapeKind::Box);
    ExpectNear(s.center, {3, 1.5f, 0});
    // Size (2, 1, 4) times scale (1, 3, 1) is (2, 3, 4), halved to (1, 1.5, 2). The extents follow
    // the box's own axes, so the turn does not swap them.
    ExpectNear(s.halfExtents, {1, 1.5f, 2});
    ExpectNear(s.axes[2], {1, 0, 0}); // a quarter turn about y takes local z to world x
    // The turn lays the half extent 2 along world x and the 1 along world z: x is 3 ± 2, y is 1.5
    // ± 1.5 and z is 0 ± 1.
    ExpectNear(s.bounds.min, {1, 0, -1});
    ExpectNear(s.bounds.max, {5, 3, 1});
}

TEST(StaticSolids, AMeshHandsOutItsTrianglesInThePoseSpace)
{
    PhysicsFixture physics;
    auto& mesh = physics.Object("Ramp", {9, 0, 0}).AddComponent<MeshCollider>();
    mesh.transform().SetLocalScale(glm::vec3(2.0f));
    mesh.SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 1, 1}, {-1, 1, 1}}, {0, 2, 1, 0, 3, 2});

    const std::vector<Seen> seen = Walk(physics.world(), PhysicsWorld::AllLayers);
    ASSERT_EQ(seen.size(), 1u);
    const Seen& ramp = seen[0];
    EXPECT_EQ(ramp.solid.kind, ColliderShapeKind::Mesh);
    ASSERT_EQ(ramp.vertices.size(), 12u);
    EXPECT_EQ(ramp.indices, (std::vector<int>{0, 2, 1, 0, 3, 2}));
    // The third corner, (1, 1, 1), starts at float 6. The pose holds only a rotation and a
    // position, so the scale of 2 must already be in the vertices: (9, 0, 0) + (2, 2, 2) = (11, 2,
    // 2).
    const glm::vec3 local(ramp.vertices[6], ramp.vertices[7], ramp.vertices[8]);
    ExpectNear(ramp.solid.pose.position + glm::mat3_cast(ramp.solid.pose.rotation) * local, {11, 2, 2});
}

} // namespace
} // namespace Ostrel::Platform
