/*
 * Keeps a scene's navigation state and answers questions about its mesh: the nearest point, a path
 * between two points, the triangles to draw. A path or triangle request without a mesh comes back
 * empty. One surface at a time owns the mesh, and when it detaches, Clear drops the mesh with what
 * was built on it and unseats the agents. The frame loop enters through OnStage, which hands the
 * frame's time to the crowd step.
 */
#include "platform/nav/NavigationWorld.h"

#include "platform/core/Log.h"
#include "platform/loop/Clock.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/detail/NavigationState.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace Ostrel::Platform {

using namespace NavDetail;

NavigationWorld::NavigationWorld(Scene& scene) : SceneModule(scene), state(std::make_unique<State>())
{
    // Detour accepts a polygon that shares a bit with the include flags and none with the exclude
    // flags, so a polygon whose flags are 0 is still refused.
    state->filter.setIncludeFlags(0xFFFF);
    state->filter.setExcludeFlags(0);
}

NavigationWorld::~NavigationWorld()
{
    // An agent that outlives this world would otherwise keep a dangling pointer to it.
    for (auto& a : state->agents) a->agent->world = nullptr;
    if (surface) surface = nullptr;
}

void NavigationWorld::OnStage(FrameStage stage)
{
    if (stage == FrameStage::NavAgents) UpdateAgents(Time::deltaTime());
}

bool NavigationWorld::HasNavMesh() const { return state->mesh != nullptr; }

std::size_t NavigationWorld::agentCount() const { return state->agents.size(); }

void NavigationWorld::AttachSurface(NavMeshSurface& s)
{
    if (surface && surface != &s) {
        Log::Warning(s.Path() + ": the scene already has a navigation surface (" + surface->Path() +
                     "); this one is ignored");
        return;
    }
    surface = &s;
}

void NavigationWorld::DetachSurface(NavMeshSurface& s)
{
    // A surface that AttachSurface turned away must not take the owner's mesh down with it.
    if (surface != &s) return;
    surface = nullptr;
    Clear();
}

void NavigationWorld::Clear()
{
    // The indices point into the crowd that goes next. Destinations stay in the records, so agents
    // can set off again on a later mesh.
    for (auto& a : state->agents) a->index = -1;
    // The crowd and the query hold pointers to the mesh, so they go before it.
    state->crowd.reset();
    state->crowdCapacity = 0;
    state->query.reset();
    state->mesh.reset();
    state->tileHashes.clear();
    state->geometry.Clear();
    ++state->meshGeneration;
}

std::optional<glm::vec3> NavigationWorld::SamplePosition(const glm::vec3& point, float maxDistance) const
{
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!Finite(point) || !(maxDistance >= 0.0f)) return std::nullopt;
    dtPolyRef ref;
    glm::vec3 nearest;
    if (!state->Nearest(point, glm::vec3(maxDistance), ref, nearest)) return std::nullopt;
    // The box searched reaches farther at its corners: with maxDistance 2, a point offset by (2,
    // 0, 2) is 2.83 away and is dropped here.
    if (glm::distance(point, nearest) > maxDistance) return std::nullopt;
    return nearest;
}

NavMeshPath NavigationWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to) const
{
    NavMeshPath path;
    const State& s = *state;
    if (!s.query || !Finite(from) || !Finite(to)) return path;
    dtPolyRef startRef;
    dtPolyRef endRef;
    glm::vec3 start;
    glm::vec3 end;
    // The start must lie near the mesh, while the goal may be anywhere and is moved onto it.
    if (!s.Nearest(from, glm::vec3(2.0f, 4.0f, 2.0f), startRef, start) || !s.NearestAnywhere(to, endRef, end)) return path;
    dtPolyRef polys[MaxPathPolys];
    int count = 0;
    const dtStatus status = s.query->findPath(startRef, endRef, &start.x, &end.x, &s.filter, polys, &count, MaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return path;
    // When the goal can't be reached, findPath still succeeds with a route to the polygon it found
    // closest to it.
    const bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (polys[count - 1] != endRef) {
        float closest[3];
        // The straight path has to end on the last polygon reached, not at the goal beyond it.
        if (dtStatusSucceed(s.query->closestPointOnPoly(polys[count - 1], &end.x, closest, nullptr))) end = ToVec(closest);
    }
    float corners[MaxPathPolys * 3];
    unsigned char flags[MaxPathPolys];
    dtPolyRef refs[MaxPathPolys];
    int cornerCount = 0;
    s.query->findStraightPath(&start.x, &end.x, polys, count, corners, flags, refs, &cornerCount, MaxPathPolys);
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVec(corners + i * 3));
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return path;
}

std::vector<glm::vec3> NavigationWorld::DebugTriangles() const
{
    std::vector<glm::vec3> triangles;
    if (!state->mesh) return triangles;
    const dtNavMesh& mesh = *state->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links between two points and have no surface to draw.
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            for (int j = 0; j < detail.triCount; ++j) {
                const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Indices below vertCount name the polygon's own corners, the rest its extra
                    // detail vertices: with 6 corners, index 8 is detail vertex vertBase + 2.
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
                    triangles.push_back(ToVec(v));
                }
            }
        }
    }
    return triangles;
}

} // namespace Ostrel::Platform
