#pragma once

// Private to navigation: the Detour objects and agent records behind NavigationWorld, shared by
// its module, mesh build and crowd sources.

#include "platform/nav/NavigationWorld.h"
#include "platform/nav/detail/NavCrowd.h"
#include "platform/nav/detail/NavGeometry.h"
#include "platform/nav/detail/NavTileBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/glm.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ostrel::Platform {

namespace NavDetail {

constexpr int MaxPathPolys = 256;
constexpr int MaxQueryNodes = 4096;

struct NavMeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

inline int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

} // namespace NavDetail

struct NavigationWorld::AgentRecord {
    NavMeshAgent* agent = nullptr;
    Transform* transform = nullptr;
    int index = -1; // in the crowd; -1 while not on the mesh
    std::uint64_t syncedVersion = 0;
    bool hasDestination = false;
    glm::vec3 destination{0.0f};
    bool haveTarget = false;
    bool targetOnEdge = false; // the destination was off the mesh and projected onto its edge
    glm::vec3 target{0.0f};
    dtPolyRef targetRef = 0;
    bool stopped = false;
    bool arrived = false;
    // Placement attempts are not repeated until the mesh or the agent's transform changes.
    std::uint64_t triedMesh = 0;
    std::uint64_t triedVersion = 0;
    // The fields the crowd agent was made with.
    float speed = 0.0f;
    float acceleration = 0.0f;
    float radius = 0.0f;
    float height = 0.0f;
    int quality = -1;
    bool warnedFields = false;
    float yaw = 0.0f;
    bool hemmedIn = false; // steered without avoidance while pressed in a jam (see HemmedIn)
};

struct NavigationWorld::State {
    std::unique_ptr<dtNavMesh, NavDetail::NavMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, NavDetail::QueryFree> query;
    std::unique_ptr<NavCrowd> crowd;
    int crowdCapacity = 0;
    float crowdRadius = 0.0f;
    dtQueryFilter filter;
    NavGeometry geometry;
    NavBuildSettings settings;
    NavGrid grid;
    std::vector<std::uint64_t> tileHashes;
    std::uint64_t meshGeneration = 1;
    std::vector<std::unique_ptr<AgentRecord>> agents;

    // The nearest polygon within the box half extents around p.
    bool Nearest(const glm::vec3& p, const glm::vec3& extents, dtPolyRef& ref, glm::vec3& point) const
    {
        if (!query) return false;
        float nearest[3];
        ref = 0;
        const float center[3] = {p.x, p.y, p.z};
        const float half[3] = {extents.x, extents.y, extents.z};
        if (dtStatusFailed(query->findNearestPoly(center, half, &filter, &ref, nearest)) || ref == 0) return false;
        point = NavDetail::ToVec(nearest);
        return true;
    }
    // Widens the search until something is found: a destination off the mesh goes to the nearest
    // part of it.
    bool NearestAnywhere(const glm::vec3& p, dtPolyRef& ref, glm::vec3& point) const
    {
        for (float reach : {2.0f, 8.0f, 32.0f, 128.0f})
            if (Nearest(p, glm::vec3(reach, reach * 2.0f, reach), ref, point)) return true;
        return false;
    }
};

} // namespace Ostrel::Platform
