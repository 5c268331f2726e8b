/*
 * Builds navigation meshes from box colliders and checks the paths and walkable triangles they
 * yield, then checks the errors raised for badly authored components. Path tests build the
 * surface, query the navigation world and examine the returned corners with small geometric
 * helpers. One of them adds a wall and rebuilds, which must redo some tiles but not all. The
 * validation cases need no engine or scene, just a single object holding one component with one
 * bad field.
 */
#include "platform/core/Log.h"
#include "platform/nav/NavFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Ostrel::Platform {
namespace {

using Testing::NavFixture;

// Whether the segment a-b (on the ground plane) passes through the rectangle |x| < hx, |z - cz| < hz.
bool CrossesRect(const glm::vec3& a, const glm::vec3& b, float cx, float cz, float hx, float hz)
{
    // Tests 101 evenly spaced points, both ends included. On a 12 m segment they lie 0.12 m apart,
    // well below the 1 m width of the narrowest obstacle tested. Touching the rectangle's edge
    // does not count as crossing.
    for (int i = 0; i <= 100; ++i) {
        const glm::vec3 p = glm::mix(a, b, static_cast<float>(i) / 100.0f);
        if (std::abs(p.x - cx) < hx && std::abs(p.z - cz) < hz) return true;
    }
    return false;
}

bool PathCrosses(const NavMeshPath& path, float cx, float cz, float hx, float hz)
{
    // Starting at 1 pairs each corner with the one before it, and a path of no or one corner
    // crosses nothing.
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        if (CrossesRect(path.corners[i - 1], path.corners[i], cx, cz, hx, hz)) return true;
    return false;
}

float SideOf(const NavMeshPath& path)
{
    // Keeps the sign of the corner farthest from z = 0: corners at z 0, -4.5 and 0 give -4.5. A
    // path straight along the x axis, or an empty one, gives 0.
    float z = 0.0f;
    for (const glm::vec3& c : path.corners)
        if (std::abs(c.z) > std::abs(z)) z = c.z;
    return z;
}

TEST(NavMeshPaths, BendAroundAnObstacleAndTakeTheNewWayAfterARebuild)
{
    NavFixture f;
    f.Box("Block", {0, 1, 0}, {2, 2, 8}); // x in -1..1, z in -4..4
    const NavBuildReport full = f.surface->Build();
    EXPECT_TRUE(full.full);
    EXPECT_GT(full.polygons, 0);

    const NavMeshPath around = f.nav().CalculatePath({-6, 0, 0}, {6, 0, 0});
    ASSERT_EQ(around.status, NavMeshPathStatus::Complete);
    EXPECT_GT(around.corners.size(), 2u);
    EXPECT_FALSE(PathCrosses(around, 0, 0, 1.0f, 4.0f));
    // The straight line would be 12 m, so anything longer than 12.5 shows a real detour.
    EXPECT_GT(around.Length(), 12.5f);
    const float side = SideOf(around);
    ASSERT_GT(std::abs(side), 4.0f);

    // Wall off the side it took, from the block to the edge of the ground.
    const float wallZ = side > 0.0f ? 9.5f : -9.5f;
    // The wall is 11 long and centred 9.5 out, so it runs from 4, the block's end, to 15, the edge
    // of the ground, and leaves no gap.
    f.Box("Wall", {0, 1, wallZ}, {1, 2, 11});
    const NavBuildReport partial = f.surface->Rebuild();
    EXPECT_FALSE(partial.full);
    EXPECT_GT(partial.tilesBuilt, 0);
    EXPECT_LT(partial.tilesBuilt, partial.tilesTotal);

    const NavMeshPath other = f.nav().CalculatePath({-6, 0, 0}, {6, 0, 0});
    ASSERT_EQ(other.status, NavMeshPathStatus::Complete);
    // A negative product means the two paths pass on opposite sides, whichever side the first one
    // chose.
    EXPECT_LT(SideOf(other) * side, 0.0f);
    EXPECT_FALSE(PathCrosses(other, 0, 0, 1.0f, 4.0f));
    EXPECT_FALSE(PathCrosses(other, 0, wallZ, 0.5f, 5.5f));

    // Nothing moved: nothing to rebuild.
    EXPECT_EQ(f.surface->Rebuild().tilesBuilt, 0);
}

TEST(NavMeshPaths, DestinationOffTheMeshEndsAtTheNearestReachablePoint)
{
    NavFixture f;
    f.surface->Build();
    const NavMeshPath path = f.nav().CalculatePath({0, 0, 0}, {0, 0, 40});
    // Complete is not asked for, since the target itself lies 25 m beyond the ground.
    ASSERT_NE(path.status, NavMeshPathStatus::Invalid);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_NEAR(path.corners.back().z, 15.0f - 0.4f, 0.35f);
}

TEST(NavMeshPaths, DebugTrianglesCoverTheWalkableGround)
{
    NavFixture f;
    f.Box("Block", {0, 1, 0}, {4, 2, 4});
    f.surface->Build();
    const auto triangles = f.nav().DebugTriangles();
    ASSERT_FALSE(triangles.empty());
    ASSERT_EQ(triangles.size() % 3, 0u);
    float ground = 0.0f;
    float top = 0.0f;
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        // The list holds three vertices per triangle; half the length of the cross product of two
        // edges is the area.
        const float area =
            0.5f * glm::length(glm::cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]));
        if (std::abs(triangles[i].y) < 0.3f) {
            ground += area;
        } else {
            EXPECT_NEAR(triangles[i].y, 2.0f, 0.3f); // the block's top is walkable too, if unreachable
            top += area;
        }
    }
    // The ground shrunk by the agent radius all round, less the block grown by it; the block's
    // top shrunk by it.
    const float expected = 29.2f * 29.2f - 4.8f * 4.8f;
    // Expected is 852.64 - 23.04 = 829.6 square metres, give or take about 25. The much smaller
    // top, 10.24, gets a wider relative tolerance.
    EXPECT_NEAR(ground, expected, expected * 0.03f);
    EXPECT_NEAR(top, 3.2f * 3.2f, 3.2f * 3.2f * 0.15f);
}

TEST(NavMeshPaths, TallBuildingsLeaveNoWalkableGroundInside)
{
    NavFixture f;
    f.Box("Hall", {5, 2.5f, 5}, {7, 5, 7}); // taller than an agent, wide enough for one inside
    f.surface->Build();
    for (const glm::vec3& p : f.nav().DebugTriangles()) {
        if (p.y < 1.0f) {
            // The walls stand 3.5 m from the centre; testing 3.0 leaves half a metre for the
            // mesh's coarseness. The height check above keeps the roof, at y = 5, out of it.
            EXPECT_FALSE(std::abs(p.x - 5) < 3.0f && std::abs(p.z - 5) < 3.0f) << p.x << ", " << p.z;
        }
    }
    // Sending someone to the hall's middle ends outside its walls.
    const NavMeshPath path = f.nav().CalculatePath({-8, 0, -8}, {5, 0, 5});
    ASSERT_FALSE(path.corners.empty());
    const glm::vec3 end = path.corners.back();
    // The roof counts as a valid end too, hence the height alternative.
    EXPECT_TRUE(std::abs(end.x - 5) >= 3.5f || std::abs(end.z - 5) >= 3.5f || end.y > 4.0f);
}

TEST(NavMeshBuild, WithoutGeometryLeavesNoMeshAndWarns)
{
    // Set up by hand because NavFixture would add a ground box, and this build must find no
    // geometry.
    Engine engine;
    engine.SetScene(std::make_unique<Scene>());
    auto& surface = engine.scene().CreateObject("Navigation").AddComponent<NavMeshSurface>();
    ScopedLogCapture log;
    surface.Build();
    EXPECT_FALSE(engine.scene().Module<NavigationWorld>().HasNavMesh());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

struct AuthoredNavCase {
    const char* name;
    std::function<void(SceneObject&)> make;
    const char* field;
};

class AuthoredNavigation : public ::testing::TestWithParam<AuthoredNavCase> {};

TEST_P(AuthoredNavigation, ValidateNamesThePathAndTheField)
{
    // The object's name should come back in the message as the path, followed by a colon.
    SceneObject object("Guard");
    GetParam().make(object);
    try {
        if (auto* s = object.GetComponent<NavMeshSurface>()) s->Validate();
        if (auto* a = object.GetComponent<NavMeshAgent>()) a->Validate();
        // Reached when neither Validate call throws, so a bad value that is accepted fails the
        // test.
        FAIL() << "no DataError";
    } catch (const DataError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Guard:"), std::string::npos) << message;
        // The quotes are part of the search, so the field's name has to appear as a whole, not
        // inside a longer word.
        EXPECT_NE(message.find(std::string("\"") + GetParam().field + "\""), std::string::npos) << message;
    }
}

const AuthoredNavCase authoredNavCases[] = {
    {"SurfaceRadiusZero", [](SceneObject& o) { o.AddComponent<NavMeshSurface>().agentRadius = 0; }, "agentRadius"},
    {"SurfaceSlopeOfNinety", [](SceneObject& o) { o.AddComponent<NavMeshSurface>().maxSlope = 90; }, "maxSlope"},
    {"SurfaceTinyTiles", [](SceneObject& o) { o.AddComponent<NavMeshSurface>().tileSize = 4; }, "tileSize"},
    {"AgentNegativeSpeed", [](SceneObject& o) { o.AddComponent<NavMeshAgent>().speed = -1; }, "speed"},
    {"AgentNanRadius", [](SceneObject& o) { o.AddComponent<NavMeshAgent>().radius = std::nanf(""); }, "radius"},
    {"AgentNegativeStoppingDistance", [](SceneObject& o) { o.AddComponent<NavMeshAgent>().stoppingDistance = -2; },
     "stoppingDistance"},
};

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, AuthoredNavigation, ::testing::ValuesIn(authoredNavCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Platform
