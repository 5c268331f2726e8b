// The crowd: NavMeshAgents seated on the mesh, their destinations, and one Detour crowd step per
// frame that moves their transforms.
#include "platform/nav/NavigationWorld.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/detail/NavigationState.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ostrel::Platform {

using namespace NavDetail;

namespace {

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
        const dtCrowdAgent* agent = s.crowd->Agent(a.index);
        const glm::vec3 at = ToVec(agent->npos);
        const dtPolyRef first = agent->corridor.getFirstPoly();
        dtPolyRef here = 0;
        glm::vec3 snapped;
        const bool ground = s.Nearest(at, glm::vec3(a.radius, a.height * 0.5f, a.radius), here, snapped);
        if (!s.mesh->isValidPolyRef(first) || !ground) {
            s.crowd->RemoveAgent(a.index);
            a.index = -1;
            if (!Seat(a, at, 8.0f)) continue;
        }
        if (a.hasDestination && !a.stopped) RequestTarget(a);
    }
}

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
    if (a->index >= 0 && state->crowd) state->crowd->RemoveAgent(a->index);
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
            kept.push_back({a.get(), ToVec(s.crowd->Agent(a->index)->npos)});
            a->index = -1;
        }
    }
    s.crowd = std::make_unique<NavCrowd>();
    if (!s.crowd->Init(capacity, maxRadius, s.mesh.get())) {
        Log::Warning("navigation: the agent crowd could not be set up");
        s.crowd.reset();
        s.crowdCapacity = 0;
        return;
    }
    s.crowdCapacity = capacity;
    s.crowdRadius = maxRadius;
    // Four avoidance qualities (1 to 4); sampling grows with each.
    dtObstacleAvoidanceParams params = *s.crowd->ObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        params.adaptiveDivs = levels[i][0];
        params.adaptiveRings = levels[i][1];
        params.adaptiveDepth = levels[i][2];
        s.crowd->SetObstacleAvoidanceParams(i, params);
    }
    for (const Kept& k : kept) {
        Seat(*k.record, k.position, 1.0f);
        if (k.record->index >= 0 && k.record->hasDestination && !k.record->stopped) RequestTarget(*k.record);
    }
}

namespace {

// An agent is hemmed in when its nearest neighbours (as many as the crowd keeps) all press within
// a few radii: a jam at a wall or round the one they all chase. Sampling velocities to avoid
// them is then wasted work that grows with the jam (every sample is tested against each
// neighbour and wall), while separation and the crowd's collision pass keep the bodies apart
// all the same; the flag clears as soon as the jam loosens.
constexpr float HemmedInRadii = 3.5f;
constexpr float LooseRadii = 4.0f;

bool HemmedIn(const dtCrowdAgent& agent, float radius, bool wasHemmedIn)
{
    if (agent.nneis < DT_CROWDAGENT_MAX_NEIGHBOURS) return false;
    const float reach = radius * (wasHemmedIn ? LooseRadii : HemmedInRadii);
    return agent.neis[agent.nneis - 1].dist <= reach * reach; // the crowd keeps squared distances
}

dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent, float radius, float height, bool hemmedIn, void* user)
{
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = std::max(0.0f, agent.acceleration);
    p.maxSpeed = std::max(0.0f, agent.speed);
    // Neighbours and walls within four radii are enough to steer by at walking speed. The
    // neighbour search's cost grows with the square of the agents in range (it gathers up to 32
    // and checks each against those found), so a wider range makes a dense crowd dearer per agent.
    p.collisionQueryRange = radius * 4.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    const int quality = glm::clamp(agent.avoidanceQuality, 0, 4);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (quality > 0 && !hemmedIn) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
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
    const dtCrowdAgentParams params = ParamsOf(agent, a.radius, a.height, a.hemmedIn, &a);
    a.index = s.crowd->AddAgent(&point.x, params);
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
        s.crowd->ResetMoveTarget(a.index);
        return false;
    }
    a.haveTarget = true;
    a.targetOnEdge = glm::length(glm::vec2(a.destination.x - a.target.x, a.destination.z - a.target.z)) > 0.05f;
    const glm::vec3 at = ToVec(s.crowd->Agent(a.index)->npos);
    if (glm::distance(at, a.target) <= ArrivalDistance(a.agent->stoppingDistance, a.radius, a.targetOnEdge)) {
        a.arrived = true;
        s.crowd->ResetMoveTarget(a.index);
        return true;
    }
    return s.crowd->RequestMoveTarget(a.index, a.targetRef, &a.target.x);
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
    if (a->index >= 0 && state->crowd) state->crowd->ResetMoveTarget(a->index);
}

void NavigationWorld::SetStopped(NavMeshAgent& agent, bool stopped)
{
    AgentRecord* a = RecordOf(agent);
    if (!a || a->stopped == stopped) return;
    a->stopped = stopped;
    if (a->index < 0 || !state->crowd) return;
    if (stopped) {
        state->crowd->ResetMoveTarget(a->index);
        // Halt at once rather than coasting to a stop.
        dtCrowdAgent* crowdAgent = state->crowd->EditableAgent(a->index);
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
        state->crowd->RemoveAgent(a->index);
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
    const dtCrowdAgent* crowdAgent = s.crowd->Agent(a->index);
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
    return state->crowd->Agent(a->index)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavigationWorld::PathPending(const NavMeshAgent& agent) const
{
    const AgentRecord* a = RecordOf(agent);
    if (!a || a->index < 0 || !state->crowd || !a->haveTarget || a->arrived || a->stopped) return false;
    const unsigned char t = state->crowd->Agent(a->index)->targetState;
    return t == DT_CROWDAGENT_TARGET_REQUESTING || t == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           t == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavigationWorld::IsOnNavMesh(const NavMeshAgent& agent) const
{
    const AgentRecord* a = RecordOf(agent);
    return a && a->index >= 0 && state->crowd &&
           state->crowd->Agent(a->index)->state == DT_CROWDAGENT_STATE_WALKING;
}

glm::vec3 NavigationWorld::Velocity(const NavMeshAgent& agent) const
{
    const AgentRecord* a = RecordOf(agent);
    if (!a || a->index < 0 || !state->crowd) return glm::vec3(0.0f);
    return ToVec(state->crowd->Agent(a->index)->vel);
}

// One pose write per agent and frame, and none for an agent standing where it stood: every write
// dirties the object's whole hierarchy (a creature's limbs, bars and colliders), and a crowd of
// them waiting at a wall would otherwise re-sync all of that each frame.
void NavigationWorld::WriteTransform(AgentRecord& a, float deltaTime)
{
    const dtCrowdAgent* crowdAgent = state->crowd->Agent(a.index);
    const NavMeshAgent& agent = *a.agent;
    const glm::vec3 at = ToVec(crowdAgent->npos) + glm::vec3(0.0f, agent.baseOffset, 0.0f);
    float yaw = a.yaw;
    const glm::vec2 flat(crowdAgent->vel[0], crowdAgent->vel[2]);
    if (agent.updateRotation && deltaTime > 0.0f && glm::dot(flat, flat) > 0.01f) {
        // A heading of 0 faces +Z and 90 faces +X.
        const float target = glm::degrees(std::atan2(flat.x, flat.y));
        yaw = YawTowards(a.yaw, target, std::max(0.0f, agent.angularSpeed) * deltaTime);
    }
    Transform& t = *a.transform;
    if (yaw != a.yaw) {
        a.yaw = yaw;
        t.SetPositionAndRotation(at, EulerToQuat({0.0f, yaw, 0.0f}));
    } else if (t.position() != at) {
        t.SetPosition(at);
    }
    a.syncedVersion = t.worldVersion();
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
                s.crowd->RemoveAgent(a.index);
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
                    const dtCrowdAgentParams params = ParamsOf(agent, a.radius, a.height, a.hemmedIn, &a);
                    s.crowd->UpdateAgentParameters(a.index, params);
                }
            } else if (!a.warnedFields) {
                Log::Warning(agent.Path() + ": speed, acceleration, radius or height is not usable; the last good values stay");
                a.warnedFields = true;
            }
        }
    }
    if (!s.crowd) return;
    if (deltaTime > 0.0f && std::isfinite(deltaTime)) s.crowd->Update(deltaTime);
    for (auto& record : s.agents) {
        AgentRecord& a = *record;
        if (a.index < 0) continue;
        const dtCrowdAgent* crowdAgent = s.crowd->Agent(a.index);
        if (crowdAgent->state == DT_CROWDAGENT_STATE_INVALID) {
            // Its polygon went away under it: back onto the nearest part of the mesh.
            const glm::vec3 at = ToVec(crowdAgent->npos);
            s.crowd->RemoveAgent(a.index);
            a.index = -1;
            if (!Seat(a, at, 8.0f)) continue;
            if (a.hasDestination && !a.stopped) RequestTarget(a);
            crowdAgent = s.crowd->Agent(a.index);
        }
        if (const bool hemmedIn = HemmedIn(*crowdAgent, a.radius, a.hemmedIn); hemmedIn != a.hemmedIn) {
            a.hemmedIn = hemmedIn;
            const dtCrowdAgentParams params = ParamsOf(*a.agent, a.radius, a.height, a.hemmedIn, &a);
            s.crowd->UpdateAgentParameters(a.index, params);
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
                s.crowd->ResetMoveTarget(a.index);
                dtCrowdAgent* halted = s.crowd->EditableAgent(a.index);
                dtVset(halted->dvel, 0.0f, 0.0f, 0.0f);
            }
        }
    }
}

} // namespace Ostrel::Platform
