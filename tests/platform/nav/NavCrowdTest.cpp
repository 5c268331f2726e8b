// The crowd step against Detour's own crowd: the same agents, orders and mesh must give the same
// motion, bit for bit, including in packs dense enough that a neighbour query finds more agents
// than it keeps.
#include "platform/nav/detail/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Platform {
namespace {

struct MeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct CrowdFree {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// Flat ground at y = 0 made of square polygons `quad` metres wide, `quads` to a side, centred on
// the origin, without the squares `hole` says to leave out.
template <class Hole>
std::unique_ptr<dtNavMesh, MeshFree> SquareMesh(int quads, float quad, Hole hole)
{
    const float cs = quad / 4.0f;
    const float ch = 0.2f;
    const float half = static_cast<float>(quads) * quad * 0.5f;
    const int side = quads + 1;
    std::vector<unsigned short> verts;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            verts.insert(verts.end(), {static_cast<unsigned short>(x * 4), static_cast<unsigned short>(5),
                                       static_cast<unsigned short>(z * 4)});
    constexpr int nvp = 4;
    constexpr unsigned short none = 0xffff;
    std::vector<int> polyOf(static_cast<std::size_t>(quads * quads), -1);
    int count = 0;
    for (int z = 0; z < quads; ++z)
        for (int x = 0; x < quads; ++x)
            if (!hole(x, z)) polyOf[static_cast<std::size_t>(z * quads + x)] = count++;
    const auto at = [&](int x, int z) -> unsigned short {
        if (x < 0 || z < 0 || x >= quads || z >= quads) return none;
        const int p = polyOf[static_cast<std::size_t>(z * quads + x)];
        return p < 0 ? none : static_cast<unsigned short>(p);
    };
    std::vector<unsigned short> polys;
    for (int z = 0; z < quads; ++z) {
        for (int x = 0; x < quads; ++x) {
            if (at(x, z) == none) continue;
            const auto v = [&](int vx, int vz) { return static_cast<unsigned short>(vz * side + vx); };
            // Corners clockwise seen from above, each edge followed by the polygon across it.
            polys.insert(polys.end(), {v(x, z), v(x, z + 1), v(x + 1, z + 1), v(x + 1, z)});
            polys.insert(polys.end(), {at(x - 1, z), at(x, z + 1), at(x + 1, z), at(x, z - 1)});
        }
    }
    std::vector<unsigned short> flags(static_cast<std::size_t>(count), 1);
    std::vector<unsigned char> areas(static_cast<std::size_t>(count), 0);
    dtNavMeshCreateParams params{};
    params.verts = verts.data();
    params.vertCount = side * side;
    params.polys = polys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = count;
    params.nvp = nvp;
    params.bmin[0] = -half;
    params.bmin[1] = -1.0f;
    params.bmin[2] = -half;
    params.bmax[0] = half;
    params.bmax[1] = 1.0f;
    params.bmax[2] = half;
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.4f;
    params.walkableClimb = 0.4f;
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return nullptr;
    std::unique_ptr<dtNavMesh, MeshFree> mesh(dtAllocNavMesh());
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return nullptr;
    }
    return mesh;
}

dtCrowdAgentParams Params(float radius, bool avoid, int quality)
{
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = 2.0f;
    p.maxAcceleration = 10.0f;
    p.maxSpeed = 3.0f;
    p.collisionQueryRange = radius * 4.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(quality);
    return p;
}

bool Same(const float* a, const float* b, int n) { return std::memcmp(a, b, sizeof(float) * static_cast<std::size_t>(n)) == 0; }

std::string Differs(const dtCrowdAgent& a, const dtCrowdAgent& b)
{
    if (a.active != b.active || a.state != b.state || a.targetState != b.targetState) return "state";
    if (!a.active) return {};
    if (!Same(a.npos, b.npos, 3)) return "position";
    if (!Same(a.vel, b.vel, 3) || !Same(a.nvel, b.nvel, 3) || !Same(a.dvel, b.dvel, 3)) return "velocity";
    if (a.nneis != b.nneis) return "neighbour count";
    for (int i = 0; i < a.nneis; ++i)
        if (a.neis[i].idx != b.neis[i].idx || a.neis[i].dist != b.neis[i].dist) return "neighbours";
    if (a.ncorners != b.ncorners || !Same(a.cornerVerts, b.cornerVerts, a.ncorners * 3)) return "corners";
    if (a.corridor.getPathCount() != b.corridor.getPathCount()) return "path";
    return {};
}

struct CrowdCase {
    const char* name;
    int quads;
    float quad;
    int agents;
    // Rings the agents start on, as a share of the mesh's half width: one pack at the centre, or
    // two packs in opposite corners (a crowd spread too wide for a flat table of cells).
    bool corners;
};

class CrowdStep : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(CrowdStep, MovesEveryAgentAsDetoursCrowdDoes)
{
    const CrowdCase& c = GetParam();
    const float half = static_cast<float>(c.quads) * c.quad * 0.5f;
    // A block of missing squares off the centre for paths to bend round and walls to steer by.
    const int mid = c.quads / 2;
    auto mesh = SquareMesh(c.quads, c.quad, [&](int x, int z) { return x >= mid + 2 && x <= mid + 3 && z >= mid - 3 && z <= mid + 1; });
    ASSERT_TRUE(mesh);
    constexpr int capacity = 256;
    constexpr float maxRadius = 0.7f;
    std::unique_ptr<dtCrowd, CrowdFree> theirs(dtAllocCrowd());
    ASSERT_TRUE(theirs->init(capacity, maxRadius, mesh.get()));
    NavCrowd ours;
    ASSERT_TRUE(ours.Init(capacity, maxRadius, mesh.get()));
    dtObstacleAvoidanceParams avoid = *theirs->getObstacleAvoidanceParams(0);
    EXPECT_EQ(std::memcmp(&avoid, ours.ObstacleAvoidanceParams(0), sizeof avoid), 0);
    avoid.velBias = 0.5f;
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        avoid.adaptiveDivs = levels[i][0];
        avoid.adaptiveRings = levels[i][1];
        avoid.adaptiveDepth = levels[i][2];
        theirs->setObstacleAvoidanceParams(i, &avoid);
        ours.SetObstacleAvoidanceParams(i, avoid);
    }
    dtNavMeshQuery query;
    ASSERT_FALSE(dtStatusFailed(query.init(mesh.get(), 2048)));
    const dtQueryFilter filter;
    const float extents[3] = {2.0f, 2.0f, 2.0f};
    const auto onMesh = [&](float x, float z, dtPolyRef& ref, float* point) {
        const float p[3] = {x, 0.0f, z};
        return !dtStatusFailed(query.findNearestPoly(p, extents, &filter, &ref, point)) && ref != 0;
    };

    std::vector<int> index;
    std::vector<glm::vec2> goal;
    std::vector<glm::vec2> start;
    for (int i = 0; i < c.agents; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(c.agents);
        const bool near = i % 3 != 0;
        glm::vec2 centre(0.0f);
        if (c.corners) centre = glm::vec2(i % 2 ? -1.0f : 1.0f) * (half - 12.0f);
        const float ring = near ? 6.0f : 11.0f;
        const float at[3] = {centre.x + std::cos(angle) * ring, 0.0f, centre.y + std::sin(angle) * ring};
        const dtCrowdAgentParams p = Params(i % 4 == 0 ? 0.5f : maxRadius, i % 5 != 0, i % 4);
        const int mine = ours.AddAgent(at, p);
        ASSERT_EQ(theirs->addAgent(at, &p), mine);
        index.push_back(mine);
        start.emplace_back(at[0], at[2]);
        // Most press onto one point (the one they chase); the rest cross to the far side.
        goal.push_back(near ? centre : centre - glm::vec2(at[0] - centre.x, at[2] - centre.y));
    }
    const auto order = [&](int i, glm::vec2 to) {
        dtPolyRef ref = 0;
        float point[3];
        ASSERT_TRUE(onMesh(to.x, to.y, ref, point));
        ASSERT_EQ(theirs->requestMoveTarget(index[static_cast<std::size_t>(i)], ref, point),
                  ours.RequestMoveTarget(index[static_cast<std::size_t>(i)], ref, point));
    };
    for (int i = 0; i < c.agents; ++i) order(i, goal[static_cast<std::size_t>(i)]);

    int mostInReach = 0;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < 480; ++frame) {
        // The chased point drifts; some stop to fight and go on; one leaves and another comes.
        if (frame % 12 == 0)
            for (int i = 1; i < c.agents; i += 3) order(i, goal[static_cast<std::size_t>(i)] + glm::vec2(std::sin(static_cast<float>(frame) * 0.05f), 0.0f));
        if (frame % 90 == 45)
            for (int i = 2; i < c.agents; i += 9) {
                ASSERT_EQ(theirs->resetMoveTarget(index[static_cast<std::size_t>(i)]), ours.ResetMoveTarget(index[static_cast<std::size_t>(i)]));
            }
        if (frame % 90 == 75)
            for (int i = 2; i < c.agents; i += 9) order(i, goal[static_cast<std::size_t>(i)]);
        if (frame == 200) {
            theirs->removeAgent(index[7]);
            ours.RemoveAgent(index[7]);
            const float at[3] = {0.5f, 0.0f, -half + 2.0f};
            const dtCrowdAgentParams p = Params(maxRadius, true, 3);
            index[7] = ours.AddAgent(at, p);
            ASSERT_EQ(theirs->addAgent(at, &p), index[7]);
            order(7, goal[7]);
        }
        theirs->update(dt, nullptr);
        ours.Update(dt);
        for (int i = 0; i < capacity; ++i) {
            const std::string what = Differs(*theirs->getAgent(i), *ours.Agent(i));
            ASSERT_TRUE(what.empty()) << "agent " << i << " differs in " << what << " at frame " << frame;
        }
        // Agents whose bounds reach into an agent's query box: all of them lie in the cells it visits.
        for (int i = 0; i < c.agents; ++i) {
            const dtCrowdAgent& a = *ours.Agent(index[static_cast<std::size_t>(i)]);
            int inReach = 0;
            for (int j = 0; j < c.agents; ++j) {
                const dtCrowdAgent& b = *ours.Agent(index[static_cast<std::size_t>(j)]);
                const float reach = a.params.collisionQueryRange + b.params.radius;
                inReach += std::abs(a.npos[0] - b.npos[0]) <= reach && std::abs(a.npos[2] - b.npos[2]) <= reach;
            }
            mostInReach = std::max(mostInReach, inReach);
        }
    }
    // The pack was dense enough for queries to find more agents than they keep.
    EXPECT_GT(mostInReach, 32);
    // And they went where they were sent: most are far from where they began.
    int moved = 0;
    for (int i = 0; i < c.agents; ++i) {
        const float* p = ours.Agent(index[static_cast<std::size_t>(i)])->npos;
        moved += glm::distance(glm::vec2(p[0], p[2]), start[static_cast<std::size_t>(i)]) > 3.0f;
    }
    EXPECT_GT(moved, c.agents * 3 / 4);
}

const CrowdCase crowdCases[] = {
    {"OnePackAtTheCentre", 40, 1.0f, 150, false},
    {"TwoPacksFarApart", 40, 30.0f, 120, true},
};

INSTANTIATE_TEST_SUITE_P(Crowds, CrowdStep, ::testing::ValuesIn(crowdCases),
                         [](const ::testing::TestParamInfo<CrowdCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Platform
