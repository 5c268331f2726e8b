#include "platform/nav/NavigationWorld.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Clock.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavTileBatch.h"
#include "platform/nav/NavTileBuilder.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/PhysicsWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ostrel::Platform {

namespace {

constexpr int MaxPathPolys = 256;
constexpr int MaxQueryNodes = 4096;

struct NavMeshFree {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdFree {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

int Log2(int v)
{
    int bits = 0;
    while ((1 << bits) < v) ++bits;
    return bits;
}

glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

// How close counts as there. The crowd keeps an agent's body a radius off the mesh's edge, so a
// destination projected onto the edge is reached a radius short; elsewhere only the stopping
// distance (or a hair) is left.
float ArrivalDistance(float stoppingDistance, float radius, bool onEdge)
{
    return std::max(stoppingDistance, onEdge ? radius * 1.25f : 0.05f);
}

float YawTowards(float current, float target, float maxStep)
{
    float delta = std::fmod(target - current + 540.0f, 360.0f) - 180.0f;
    delta = glm::clamp(delta, -maxStep, maxStep);
    return current + delta;
}

} // namespace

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
};

struct NavigationWorld::State {
    std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    std::unique_ptr<dtCrowd, CrowdFree> crowd;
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
        point = ToVec(nearest);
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

NavigationWorld::NavigationWorld(Scene& scene) : SceneModule(scene), state(std::make_unique<State>())
{
    state->filter.setIncludeFlags(0xFFFF);
    state->filter.setExcludeFlags(0);
}

NavigationWorld::~NavigationWorld()
{
    for (auto& a : state->agents) a->agent->world = nullptr;
    if (surface) surface = nullptr;
}

void NavigationWorld::OnStage(FrameStage stage)
{
    if (stage == FrameStage::Routines) UpdateAgents(Time::deltaTime());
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
    if (surface != &s) return;
    surface = nullptr;
    Clear();
}

void NavigationWorld::Clear()
{
    for (auto& a : state->agents) a->index = -1;
    state->crowd.reset();
    state->crowdCapacity = 0;
    state->query.reset();
    state->mesh.reset();
    state->tileHashes.clear();
    state->geometry.Clear();
    ++state->meshGeneration;
}

// ---- building ----------------------------------------------------------------------------------

NavBuildReport NavigationWorld::Build(const NavBuildSettings& settings)
{
    NavBuildReport report;
    report.full = true;
    State& s = *state;
    s.geometry.Collect(scene().Module<PhysicsWorld>().internals(), settings.layerMask);
    if (s.geometry.empty()) {
        Log::Warning("navigation build: no static collider on the chosen layers; the scene has no navigation mesh");
        Clear();
        return report;
    }
    Aabb area = s.geometry.bounds();
    if (settings.boundsSize.x > 0.0f && settings.boundsSize.z > 0.0f) {
        area.min = settings.boundsCenter - settings.boundsSize * 0.5f;
        area.max = settings.boundsCenter + settings.boundsSize * 0.5f;
        area.min.y = std::min(area.min.y, s.geometry.bounds().min.y);
        area.max.y = std::max(area.max.y, s.geometry.bounds().max.y);
    }
    NavGrid grid;
    grid.tileWorld = static_cast<float>(settings.tileSize) * settings.voxelSize;
    grid.origin = {area.min.x, area.min.y - 2.0f, area.min.z};
    grid.height = (area.max.y - area.min.y) + settings.agentHeight + 4.0f;
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((area.max.x - area.min.x) / grid.tileWorld)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((area.max.z - area.min.z) / grid.tileWorld)));
    const int tileBits = Log2(NextPowerOfTwo(grid.TileCount()));
    if (tileBits > 14) {
        Log::Warning("navigation build: " + std::to_string(grid.TileCount()) +
                     " tiles are too many for one mesh; raise tileSize or voxelSize");
        Clear();
        return report;
    }

    dtNavMeshParams params{};
    params.orig[0] = grid.origin.x;
    params.orig[1] = grid.origin.y;
    params.orig[2] = grid.origin.z;
    params.tileWidth = grid.tileWorld;
    params.tileHeight = grid.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    std::unique_ptr<dtNavMesh, NavMeshFree> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Log::Warning("navigation build: the navigation mesh could not be set up");
        Clear();
        return report;
    }
    const NavTileBuilder layout(settings, grid);
    std::vector<std::uint64_t> hashes(static_cast<std::size_t>(grid.TileCount()), 0);
    std::vector<NavTileBatch::Tile> tiles;
    for (int z = 0; z < grid.tilesZ; ++z) {
        for (int x = 0; x < grid.tilesX; ++x) {
            const Aabb input = layout.InputBounds(x, z);
            std::uint64_t hash = 0;
            for (const NavGeometry::Source& src : s.geometry.sources())
                if (src.bounds.Overlaps(input)) hash += Mix(src.signature);
            hashes[static_cast<std::size_t>(z * grid.tilesX + x)] = hash;
            tiles.emplace_back(x, z);
        }
    }
    for (NavTileBuilder::TileData& tile : NavTileBatch::Build(settings, grid, s.geometry, tiles)) {
        ++report.tilesBuilt;
        if (!tile.data) continue;
        if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(tile.data);
            continue;
        }
        report.polygons += tile.polygons;
    }
    // Agents leave the old crowd before the mesh it points at goes.
    for (auto& a : s.agents) a->index = -1;
    s.crowd.reset();
    s.crowdCapacity = 0;
    s.query.reset(dtAllocNavMeshQuery());
    s.mesh = std::move(mesh);
    if (!s.query || dtStatusFailed(s.query->init(s.mesh.get(), MaxQueryNodes))) {
        Log::Warning("navigation build: the path query could not be set up");
        Clear();
        return report;
    }
    s.settings = settings;
    s.grid = grid;
    s.tileHashes = std::move(hashes);
    report.tilesTotal = grid.TileCount();
    AfterMeshChange(true);
    return report;
}

NavBuildReport NavigationWorld::Rebuild(const NavBuildSettings& settings)
{
    State& s = *state;
    if (!s.mesh || !(settings == s.settings)) return Build(settings);
    s.geometry.Collect(scene().Module<PhysicsWorld>().internals(), settings.layerMask);
    if (s.geometry.empty()) return Build(settings);
    const bool fitted = !(settings.boundsSize.x > 0.0f && settings.boundsSize.z > 0.0f);
    if (fitted) {
        const Aabb b = s.geometry.bounds();
        const glm::vec3 far = s.grid.origin + glm::vec3(s.grid.tileWorld * static_cast<float>(s.grid.tilesX), 0.0f,
                                                        s.grid.tileWorld * static_cast<float>(s.grid.tilesZ));
        const float slack = 0.01f;
        if (b.min.x < s.grid.origin.x - slack || b.min.z < s.grid.origin.z - slack || b.max.x > far.x + slack ||
            b.max.z > far.z + slack)
            return Build(settings);
    }
    NavBuildReport report;
    report.tilesTotal = s.grid.TileCount();
    const NavTileBuilder layout(settings, s.grid);
    std::vector<NavTileBatch::Tile> changed;
    for (int z = 0; z < s.grid.tilesZ; ++z) {
        for (int x = 0; x < s.grid.tilesX; ++x) {
            const Aabb input = layout.InputBounds(x, z);
            std::uint64_t hash = 0;
            for (const NavGeometry::Source& src : s.geometry.sources())
                if (src.bounds.Overlaps(input)) hash += Mix(src.signature);
            std::uint64_t& known = s.tileHashes[static_cast<std::size_t>(z * s.grid.tilesX + x)];
            if (hash == known) continue;
            known = hash;
            changed.emplace_back(x, z);
        }
    }
    const std::vector<NavTileBuilder::TileData> built = NavTileBatch::Build(settings, s.grid, s.geometry, changed);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        ++report.tilesBuilt;
        const auto [x, z] = changed[i];
        if (const dtTileRef old = s.mesh->getTileRefAt(x, z, 0)) s.mesh->removeTile(old, nullptr, nullptr);
        if (!built[i].data) continue;
        if (dtStatusFailed(s.mesh->addTile(built[i].data, built[i].size, DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(built[i].data);
    }
    for (int i = 0; i < s.mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(s.mesh.get())->getTile(i);
        if (tile && tile->header) report.polygons += tile->header->polyCount;
    }
    if (report.tilesBuilt > 0) AfterMeshChange(false);
    return report;
}

// After a rebuild the polygons of changed tiles are new: every agent is checked against the new
// mesh (put back on it if its ground went away) and every path is planned again.
void NavigationWorld::AfterMeshChange(bool replaced)
{
    State& s = *state;
    ++s.meshGeneration;
    if (replaced) {
        for (auto& a : s.agents) Place(*a);
        return;
    }
    if (!s.crowd) return;
    for (auto& record : s.agents) {
        AgentRecord& a = *record;
        if (a.index < 0) {
            Place(a);
            continue;
        }
        const dtCrowdAgent* agent = s.crowd->getAgent(a.index);
        const glm::vec3 at = ToVec(agent->npos);
        const dtPolyRef first = agent->corridor.getFirstPoly();
        dtPolyRef here = 0;
        glm::vec3 snapped;
        const bool ground = s.Nearest(at, glm::vec3(a.radius, a.height * 0.5f, a.radius), here, snapped);
        if (!s.mesh->isValidPolyRef(first) || !ground) {
            s.crowd->removeAgent(a.index);
            a.index = -1;
            if (!Seat(a, at, 8.0f)) continue;
        }
        if (a.hasDestination && !a.stopped) RequestTarget(a);
    }
}

// ---- queries -----------------------------------------------------------------------------------

std::optional<glm::vec3> NavigationWorld::SamplePosition(const glm::vec3& point, float maxDistance) const
{
    if (!Finite(point) || !(maxDistance >= 0.0f)) return std::nullopt;
    dtPolyRef ref;
    glm::vec3 nearest;
    if (!state->Nearest(point, glm::vec3(maxDistance), ref, nearest)) return std::nullopt;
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
    if (!s.Nearest(from, glm::vec3(2.0f, 4.0f, 2.0f), startRef, start) || !s.NearestAnywhere(to, endRef, end)) return path;
    dtPolyRef polys[MaxPathPolys];
    int count = 0;
    const dtStatus status = s.query->findPath(startRef, endRef, &start.x, &end.x, &s.filter, polys, &count, MaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return path;
    const bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (polys[count - 1] != endRef) {
        float closest[3];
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
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            for (int j = 0; j < detail.triCount; ++j) {
                const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned>(j)) * 4];
                for (int k = 0; k < 3; ++k) {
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

// ---- agents ------------------------------------------------------------------------------------

NavigationWorld::AgentRecord* NavigationWorld::RecordOf(const NavMeshAgent& agent) const
{
    const std::size_t i = agent.record;
    if (i < state->agents.size() && state->agents[i]->agent == &agent) return state->agents[i].get();
    return nullptr;
}

void NavigationWorld::AddAgent(NavMeshAgent& agent)
{
    auto record = std::make_unique<AgentRecord>();
    record->agent = &agent;
    record->transform = &agent.transform();
    record->stopped = agent.stopped;
    record->yaw = agent.transform().eulerAngles().y;
    agent.record = static_cast<std::uint32_t>(state->agents.size());
    state->agents.push_back(std::move(record));
    Place(*state->agents.back());
}

void NavigationWorld::RemoveAgent(NavMeshAgent& agent)
{
    AgentRecord* a = RecordOf(agent);
    if (!a) return;
    if (a->index >= 0 && state->crowd) state->crowd->removeAgent(a->index);
    const std::size_t i = agent.record;
    if (i + 1 != state->agents.size()) {
        state->agents[i] = std::move(state->agents.back());
        state->agents[i]->agent->record = static_cast<std::uint32_t>(i);
    }
    state->agents.pop_back();
    agent.record = 0;
}

void NavigationWorld::RecreateCrowd(int capacity, float maxRadius)
{
    State& s = *state;
    struct Kept {
        AgentRecord* record;
        glm::vec3 position;
    };
    std::vector<Kept> kept;
    if (s.crowd) {
        for (auto& a : s.agents) {
            if (a->index < 0) continue;
            kept.push_back({a.get(), ToVec(s.crowd->getAgent(a->index)->npos)});
            a->index = -1;
        }
    }
    s.crowd.reset(dtAllocCrowd());
    if (!s.crowd || !s.crowd->init(capacity, maxRadius, s.mesh.get())) {
        Log::Warning("navigation: the agent crowd could not be set up");
        s.crowd.reset();
        s.crowdCapacity = 0;
        return;
    }
    s.crowdCapacity = capacity;
    s.crowdRadius = maxRadius;
    // Four avoidance qualities (1 to 4); sampling grows with each.
    dtObstacleAvoidanceParams params = *s.crowd->getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        params.adaptiveDivs = levels[i][0];
        params.adaptiveRings = levels[i][1];
        params.adaptiveDepth = levels[i][2];
        s.crowd->setObstacleAvoidanceParams(i, &params);
    }
    for (const Kept& k : kept) {
        Seat(*k.record, k.position, 1.0f);
        if (k.record->index >= 0 && k.record->hasDestination && !k.record->stopped) RequestTarget(*k.record);
    }
}

namespace {

dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent, float radius, float height, void* user)
{
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = std::max(0.0f, agent.acceleration);
    p.maxSpeed = std::max(0.0f, agent.speed);
    // Neighbours and walls within eight radii (4 m for a common enemy) are enough to steer by at
    // walking speed, and the crowd's cost grows with what falls in that range.
    p.collisionQueryRange = radius * 8.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    const int quality = glm::clamp(agent.avoidanceQuality, 0, 4);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (quality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, quality - 1));
    p.queryFilterType = 0;
    p.userData = user;
    return p;
}

} // namespace

// Puts the agent into the crowd at the mesh point nearest `position` within `reach` metres.
bool NavigationWorld::Seat(AgentRecord& a, const glm::vec3& position, float reach)
{
    State& s = *state;
    if (!s.mesh || !s.query) return false;
    const NavMeshAgent& agent = *a.agent;
    // A radius or height that is not usable keeps the last good one (or the default).
    if (agent.radius > 0.0f && std::isfinite(agent.radius)) a.radius = agent.radius;
    if (agent.height > 0.0f && std::isfinite(agent.height)) a.height = agent.height;
    if (!(a.radius > 0.0f)) a.radius = 0.5f;
    if (!(a.height > 0.0f)) a.height = 2.0f;
    a.speed = agent.speed;
    a.acceleration = agent.acceleration;
    a.quality = agent.avoidanceQuality;
    dtPolyRef ref;
    glm::vec3 point;
    const glm::vec3 extents(std::max(reach, a.radius * 2.0f), std::max(reach, a.height), std::max(reach, a.radius * 2.0f));
    if (!s.Nearest(position, extents, ref, point)) return false;
    const int needed = static_cast<int>(s.agents.size());
    if (!s.crowd || s.crowdCapacity < needed || s.crowdRadius < a.radius) {
        RecreateCrowd(std::max({32, NextPowerOfTwo(needed * 2), s.crowdCapacity}), std::max({s.crowdRadius, a.radius, 0.5f}));
        if (!s.crowd) return false;
        if (a.index >= 0) return true; // reseated by the new crowd already
    }
    const dtCrowdAgentParams params = ParamsOf(agent, a.radius, a.height, &a);
    a.index = s.crowd->addAgent(&point.x, &params);
    if (a.index < 0) return false;
    a.arrived = false;
    return true;
}

void NavigationWorld::Place(AgentRecord& a)
{
    State& s = *state;
    a.triedMesh = s.meshGeneration;
    a.triedVersion = a.transform->worldVersion();
    if (a.index >= 0 || !s.mesh) return;
    const glm::vec3 feet = a.transform->position() - glm::vec3(0.0f, a.agent->baseOffset, 0.0f);
    if (!Finite(feet) || !Seat(a, feet, 0.0f)) return;
    if (a.hasDestination && !a.stopped) RequestTarget(a);
}

bool NavigationWorld::RequestTarget(AgentRecord& a)
{
    State& s = *state;
    a.haveTarget = false;
    a.arrived = false;
    if (a.index < 0 || !s.crowd) return false;
    if (!s.NearestAnywhere(a.destination, a.targetRef, a.target)) {
        s.crowd->resetMoveTarget(a.index);
        return false;
    }
    a.haveTarget = true;
    a.targetOnEdge = glm::length(glm::vec2(a.destination.x - a.target.x, a.destination.z - a.target.z)) > 0.05f;
    const glm::vec3 at = ToVec(s.crowd->getAgent(a.index)->npos);
    if (glm::distance(at, a.target) <= ArrivalDistance(a.agent->stoppingDistance, a.radius, a.targetOnEdge)) {
        a.arrived = true;
        s.crowd->resetMoveTarget(a.index);
        return true;
    }
    return s.crowd->requestMoveTarget(a.index, a.targetRef, &a.target.x);
}

bool NavigationWorld::SetDestination(NavMeshAgent& agent, const glm::vec3& destination)
{
    AgentRecord* a = RecordOf(agent);
    if (!a) return false;
    a->hasDestination = true;
    a->destination = destination;
    if (a->stopped) {
        a->haveTarget = a->index >= 0 && state->NearestAnywhere(destination, a->targetRef, a->target);
        return a->haveTarget;
    }
    return RequestTarget(*a);
}

void NavigationWorld::ResetPath(NavMeshAgent& agent)
{
    AgentRecord* a = RecordOf(agent);
    if (!a) return;
    a->hasDestination = false;
    a->haveTarget = false;
    a->arrived = false;
    if (a->index >= 0 && state->crowd) state->crowd->resetMoveTarget(a->index);
}

void NavigationWorld::SetStopped(NavMeshAgent& agent, bool stopped)
{
    AgentRecord* a = RecordOf(agent);
    if (!a || a->stopped == stopped) return;
    a->stopped = stopped;
    if (a->index < 0 || !state->crowd) return;
    if (stopped) {
        state->crowd->resetMoveTarget(a->index);
        // Halt at once rather than coasting to a stop.
        dtCrowdAgent* crowdAgent = state->crowd->getEditableAgent(a->index);
        dtVset(crowdAgent->vel, 0.0f, 0.0f, 0.0f);
        dtVset(crowdAgent->nvel, 0.0f, 0.0f, 0.0f);
        dtVset(crowdAgent->dvel, 0.0f, 0.0f, 0.0f);
    } else if (a->hasDestination) {
        RequestTarget(*a);
    }
}

bool NavigationWorld::Warp(NavMeshAgent& agent, const glm::vec3& position)
{
    AgentRecord* a = RecordOf(agent);
    if (!a) return false;
    if (a->index >= 0 && state->crowd) {
        dtPolyRef ref;
        glm::vec3 point;
        const glm::vec3 extents(a->radius * 2.0f, a->height, a->radius * 2.0f);
        if (!state->Nearest(position, extents, ref, point)) return false;
        state->crowd->removeAgent(a->index);
        a->index = -1;
    }
    a->transform->SetPosition(position + glm::vec3(0.0f, agent.baseOffset, 0.0f));
    a->syncedVersion = a->transform->worldVersion();
    if (!Seat(*a, position, 0.0f)) {
        a->triedMesh = state->meshGeneration;
        a->triedVersion = a->transform->worldVersion();
        return false;
    }
    if (a->hasDestination && !a->stopped) RequestTarget(*a);
    WriteTransform(*a, 0.0f);
    return true;
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& agent) const
{
    const AgentRecord* a = RecordOf(agent);
    const State& s = *state;
    if (!a || a->index < 0 || !s.crowd || !a->haveTarget) return std::numeric_limits<float>::infinity();
    const dtCrowdAgent* crowdAgent = s.crowd->getAgent(a->index);
    const glm::vec3 at = ToVec(crowdAgent->npos);
    if (a->arrived || a->stopped || crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID)
        return glm::distance(at, a->target);
    const dtPathCorridor& corridor = crowdAgent->corridor;
    float corners[MaxPathPolys * 3];
    int count = 0;
    s.query->findStraightPath(crowdAgent->npos, corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                              corners, nullptr, nullptr, &count, MaxPathPolys);
    float length = 0.0f;
    glm::vec3 previous = at;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 corner = ToVec(corners + i * 3);
        length += glm::distance(previous, corner);
        previous = corner;
    }
    return length;
}

bool NavigationWorld::HasPath(const NavMeshAgent& agent) const
{
    const AgentRecord* a = RecordOf(agent);
    if (!a || a->index < 0 || !state->crowd || !a->haveTarget) return false;
    if (a->arrived || a->stopped) return true;
    return state->crowd->getAgent(a->index)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavigationWorld::PathPending(const NavMeshAgent& agent) const
{
    const AgentRecord* a = RecordOf(agent);
    if (!a || a->index < 0 || !state->crowd || !a->haveTarget || a->arrived || a->stopped) return false;
    const unsigned char t = state->crowd->getAgent(a->index)->targetState;
    return t == DT_CROWDAGENT_TARGET_REQUESTING || t == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           t == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavigationWorld::IsOnNavMesh(const NavMeshAgent& agent) const
{
    const AgentRecord* a = RecordOf(agent);
    return a && a->index >= 0 && state->crowd &&
           state->crowd->getAgent(a->index)->state == DT_CROWDAGENT_STATE_WALKING;
}

glm::vec3 NavigationWorld::Velocity(const NavMeshAgent& agent) const
{
    const AgentRecord* a = RecordOf(agent);
    if (!a || a->index < 0 || !state->crowd) return glm::vec3(0.0f);
    return ToVec(state->crowd->getAgent(a->index)->vel);
}

void NavigationWorld::WriteTransform(AgentRecord& a, float deltaTime)
{
    const dtCrowdAgent* crowdAgent = state->crowd->getAgent(a.index);
    const NavMeshAgent& agent = *a.agent;
    const glm::vec3 at = ToVec(crowdAgent->npos) + glm::vec3(0.0f, agent.baseOffset, 0.0f);
    a.transform->SetPosition(at);
    const glm::vec2 flat(crowdAgent->vel[0], crowdAgent->vel[2]);
    if (agent.updateRotation && deltaTime > 0.0f && glm::dot(flat, flat) > 0.01f) {
        // A heading of 0 faces +Z and 90 faces +X.
        const float target = glm::degrees(std::atan2(flat.x, flat.y));
        a.yaw = YawTowards(a.yaw, target, std::max(0.0f, agent.angularSpeed) * deltaTime);
        a.transform->SetRotation(EulerToQuat({0.0f, a.yaw, 0.0f}));
    }
    a.syncedVersion = a.transform->worldVersion();
}

void NavigationWorld::UpdateAgents(float deltaTime)
{
    State& s = *state;
    if (!s.mesh || s.agents.empty()) return;
    for (std::size_t i = 0; i < s.agents.size(); ++i) {
        AgentRecord& a = *s.agents[i];
        const std::uint64_t version = a.transform->worldVersion();
        if (a.index < 0) {
            if (a.triedMesh != s.meshGeneration || a.triedVersion != version) Place(a);
            continue;
        }
        const NavMeshAgent& agent = *a.agent;
        // Moved by gameplay: the agent goes where its transform was put.
        if (version != a.syncedVersion) {
            const glm::vec3 feet = a.transform->position() - glm::vec3(0.0f, agent.baseOffset, 0.0f);
            if (Finite(feet)) {
                s.crowd->removeAgent(a.index);
                a.index = -1;
                if (Seat(a, feet, 0.0f) && a.hasDestination && !a.stopped) RequestTarget(a);
                a.syncedVersion = version;
                if (a.index < 0) continue;
            } else {
                a.syncedVersion = version;
            }
        }
        if (agent.speed != a.speed || agent.acceleration != a.acceleration || agent.radius != a.radius ||
            agent.height != a.height || agent.avoidanceQuality != a.quality) {
            const bool usable = std::isfinite(agent.speed) && std::isfinite(agent.acceleration) && agent.radius > 0.0f &&
                                std::isfinite(agent.radius) && agent.height > 0.0f && std::isfinite(agent.height);
            if (usable) {
                a.warnedFields = false;
                a.speed = agent.speed;
                a.acceleration = agent.acceleration;
                a.radius = agent.radius;
                a.height = agent.height;
                a.quality = agent.avoidanceQuality;
                if (a.radius > s.crowdRadius) {
                    RecreateCrowd(s.crowdCapacity, a.radius);
                    if (!s.crowd) return;
                } else {
                    const dtCrowdAgentParams params = ParamsOf(agent, a.radius, a.height, &a);
                    s.crowd->updateAgentParameters(a.index, &params);
                }
            } else if (!a.warnedFields) {
                Log::Warning(agent.Path() + ": speed, acceleration, radius or height is not usable; the last good values stay");
                a.warnedFields = true;
            }
        }
    }
    if (!s.crowd) return;
    if (deltaTime > 0.0f && std::isfinite(deltaTime)) s.crowd->update(deltaTime, nullptr);
    for (auto& record : s.agents) {
        AgentRecord& a = *record;
        if (a.index < 0) continue;
        const dtCrowdAgent* crowdAgent = s.crowd->getAgent(a.index);
        if (crowdAgent->state == DT_CROWDAGENT_STATE_INVALID) {
            // Its polygon went away under it: back onto the nearest part of the mesh.
            const glm::vec3 at = ToVec(crowdAgent->npos);
            s.crowd->removeAgent(a.index);
            a.index = -1;
            if (!Seat(a, at, 8.0f)) continue;
            if (a.hasDestination && !a.stopped) RequestTarget(a);
            crowdAgent = s.crowd->getAgent(a.index);
        }
        WriteTransform(a, deltaTime);
        const float stopping = ArrivalDistance(a.agent->stoppingDistance, a.radius, a.targetOnEdge);
        if (a.haveTarget && !a.stopped && !a.arrived && crowdAgent->ncorners > 0 &&
            (crowdAgent->cornerFlags[crowdAgent->ncorners - 1] & DT_STRAIGHTPATH_END)) {
            float left = glm::distance(ToVec(crowdAgent->npos), ToVec(crowdAgent->cornerVerts));
            for (int c = 1; c < crowdAgent->ncorners; ++c)
                left += glm::distance(ToVec(crowdAgent->cornerVerts + (c - 1) * 3), ToVec(crowdAgent->cornerVerts + c * 3));
            if (left <= stopping) {
                a.arrived = true;
                s.crowd->resetMoveTarget(a.index);
                dtCrowdAgent* halted = s.crowd->getEditableAgent(a.index);
                dtVset(halted->dvel, 0.0f, 0.0f, 0.0f);
            }
        }
    }
}

} // namespace Ostrel::Platform
