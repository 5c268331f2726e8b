// The steps of the crowd update below (path requests, corridors, steering, separation, avoidance,
// collision resolution) follow Detour's dtCrowd::update, altered: neighbours come from our own cell
// table and a compact copy of positions, and off-mesh connections are left out. Detour's notice:
//
// Copyright (c) 2009-2010 Mikko Mononen memon@inside.org
//
// This software is provided 'as-is', without any express or implied
// warranty.  In no event will the authors be held liable for any damages
// arising from the use of this software.
// Permission is granted to anyone to use this software for any purpose,
// including commercial applications, and to alter it and redistribute it
// freely, subject to the following restrictions:
// 1. The origin of this software must not be misrepresented; you must not
//    claim that you wrote the original software. If you use this software
//    in a product, an acknowledgment in the product documentation would be
//    appreciated but is not required.
// 2. Altered source versions must be plainly marked as such, and must not be
//    misrepresented as being the original software.
// 3. This notice may not be removed or altered from any source distribution.

#include "platform/nav/detail/NavCrowd.h"

#include "platform/nav/detail/RankedInsert.h"

#include <DetourCommon.h>
#include <DetourMath.h>

#include <algorithm>
#include <cstring>

namespace Ostrel::Platform {

namespace {

constexpr int MaxItersPerUpdate = 100;
constexpr int MaxPathQueueNodes = 4096;
constexpr int MaxCommonNodes = 512;
constexpr int MaxPathResult = 256;

bool Idle(const dtCrowdAgent& a)
{
    return a.targetState == DT_CROWDAGENT_TARGET_NONE || a.targetState == DT_CROWDAGENT_TARGET_VELOCITY;
}

void Integrate(dtCrowdAgent& ag, float dt)
{
    // Fake dynamic constraint.
    const float maxDelta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f) dtVmad(ag.npos, ag.npos, ag.vel, dt);
    else dtVset(ag.vel, 0, 0, 0);
}

float DistanceToGoal(const dtCrowdAgent& ag, float range)
{
    if (!ag.ncorners) return range;
    const bool endOfPath = (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    if (endOfPath) return dtMin(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), range);
    return range;
}

void SmoothSteerDirection(const dtCrowdAgent& ag, float* dir)
{
    if (!ag.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    const float* p0 = &ag.cornerVerts[0];
    const float* p1 = &ag.cornerVerts[dtMin(1, ag.ncorners - 1) * 3];
    float dir0[3];
    float dir1[3];
    dtVsub(dir0, p0, ag.npos);
    dtVsub(dir1, p1, ag.npos);
    dir0[1] = 0;
    dir1[1] = 0;
    const float len0 = dtVlen(dir0);
    const float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

void StraightSteerDirection(const dtCrowdAgent& ag, float* dir)
{
    if (!ag.ncorners) {
        dtVset(dir, 0, 0, 0);
        return;
    }
    dtVsub(dir, &ag.cornerVerts[0], ag.npos);
    dir[1] = 0;
    dtVnormalize(dir);
}

} // namespace

NavCrowd::~NavCrowd() = default;

bool NavCrowd::Init(int capacity, float radius, dtNavMesh* nav)
{
    if (capacity <= 0 || !nav) return false;
    maxAgents = capacity;
    maxAgentRadius = radius;
    // Larger than the agent radius: also used to put agents back on the mesh.
    dtVset(placementHalfExtents, maxAgentRadius * 2.0f, maxAgentRadius * 1.5f, maxAgentRadius * 2.0f);
    cells.Init(maxAgents * 4, maxAgentRadius * 3);

    avoidance.reset(dtAllocObstacleAvoidanceQuery());
    if (!avoidance || !avoidance->init(6, 8)) return false;
    for (dtObstacleAvoidanceParams& p : avoidanceParams) {
        p = dtObstacleAvoidanceParams{};
        p.velBias = 0.4f;
        p.weightDesVel = 2.0f;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 2.5f;
        p.horizTime = 2.5f;
        p.gridSize = 33;
        p.adaptiveDivs = 7;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 5;
    }
    pathResult.assign(MaxPathResult, 0);
    if (!pathQueue.init(MaxPathResult, MaxPathQueueNodes, nav)) return false;

    agents = std::make_unique<dtCrowdAgent[]>(static_cast<std::size_t>(maxAgents));
    movers.assign(static_cast<std::size_t>(maxAgents), Mover{});
    contacts.assign(static_cast<std::size_t>(maxAgents), Contacts{});
    walkers.reserve(static_cast<std::size_t>(maxAgents));
    inUse.assign(static_cast<std::size_t>(maxAgents), 0);
    active.assign(static_cast<std::size_t>(maxAgents), nullptr);
    for (int i = 0; i < maxAgents; ++i) {
        agents[static_cast<std::size_t>(i)].active = false;
        if (!agents[static_cast<std::size_t>(i)].corridor.init(MaxPathResult)) return false;
    }
    // Mostly local searches: a small node pool does.
    query.reset(dtAllocNavMeshQuery());
    return query && !dtStatusFailed(query->init(nav, MaxCommonNodes));
}

const dtObstacleAvoidanceParams* NavCrowd::ObstacleAvoidanceParams(int type) const
{
    if (type < 0 || type >= DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS) return nullptr;
    return &avoidanceParams[static_cast<std::size_t>(type)];
}

void NavCrowd::SetObstacleAvoidanceParams(int type, const dtObstacleAvoidanceParams& params)
{
    if (type >= 0 && type < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS) avoidanceParams[static_cast<std::size_t>(type)] = params;
}

const dtCrowdAgent* NavCrowd::Agent(int index) const
{
    return index >= 0 && index < maxAgents ? &agents[static_cast<std::size_t>(index)] : nullptr;
}

dtCrowdAgent* NavCrowd::EditableAgent(int index)
{
    return index >= 0 && index < maxAgents ? &agents[static_cast<std::size_t>(index)] : nullptr;
}

void NavCrowd::UpdateAgentParameters(int index, const dtCrowdAgentParams& params)
{
    dtCrowdAgent* ag = EditableAgent(index);
    if (!ag) return;
    ag->params = params;
    // Out-of-range tables fall back to the first.
    if (ag->params.queryFilterType >= DT_CROWD_MAX_QUERY_FILTER_TYPE) ag->params.queryFilterType = 0;
    if (ag->params.obstacleAvoidanceType >= DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS) ag->params.obstacleAvoidanceType = 0;
}

int NavCrowd::AddAgent(const float* pos, const dtCrowdAgentParams& params)
{
    int idx = -1;
    for (int i = 0; i < maxAgents; ++i) {
        if (!inUse[static_cast<std::size_t>(i)]) {
            idx = i;
            break;
        }
    }
    if (idx == -1) return -1;
    dtCrowdAgent& ag = agents[static_cast<std::size_t>(idx)];
    UpdateAgentParameters(idx, params);

    float nearest[3];
    dtPolyRef ref = 0;
    dtVcopy(nearest, pos);
    if (dtStatusFailed(query->findNearestPoly(pos, placementHalfExtents, Filter(ag), &ref, nearest))) {
        dtVcopy(nearest, pos);
        ref = 0;
    }
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.disp, 0, 0, 0);
    dtVcopy(ag.npos, nearest);
    ag.desiredSpeed = 0;
    ag.state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    ag.targetRef = 0;
    dtVset(ag.targetPos, 0, 0, 0);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = false;
    ag.active = true;
    inUse[static_cast<std::size_t>(idx)] = 1;
    return idx;
}

void NavCrowd::RemoveAgent(int index)
{
    if (dtCrowdAgent* ag = EditableAgent(index)) {
        ag->active = false;
        inUse[static_cast<std::size_t>(index)] = 0;
    }
}

bool NavCrowd::RequestMoveTarget(int index, dtPolyRef ref, const float* pos)
{
    dtCrowdAgent* ag = EditableAgent(index);
    if (!ag || !ref) return false;
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, pos);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    return true;
}

void NavCrowd::RequestReplan(int index, dtPolyRef ref, const float* pos)
{
    dtCrowdAgent& ag = agents[static_cast<std::size_t>(index)];
    ag.targetRef = ref;
    dtVcopy(ag.targetPos, pos);
    ag.targetPathqRef = DT_PATHQ_INVALID;
    ag.targetReplan = true;
    ag.targetState = ag.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
}

bool NavCrowd::ResetMoveTarget(int index)
{
    dtCrowdAgent* ag = EditableAgent(index);
    if (!ag) return false;
    ag->targetRef = 0;
    dtVset(ag->targetPos, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetState = DT_CROWDAGENT_TARGET_NONE;
    return true;
}

void NavCrowd::CheckPathValidity(int count, float dt)
{
    constexpr int CheckLookahead = 10;
    constexpr float TargetReplanDelay = 1.0f; // seconds
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        ag.targetReplanTime += dt;
        bool replan = false;

        // The agent's own polygon first: one that went away puts it on the nearest.
        float agentPos[3];
        dtPolyRef agentRef = ag.corridor.getFirstPoly();
        dtVcopy(agentPos, ag.npos);
        if (!query->isValidPolyRef(agentRef, Filter(ag))) {
            float nearest[3];
            dtVcopy(nearest, agentPos);
            agentRef = 0;
            query->findNearestPoly(ag.npos, placementHalfExtents, Filter(ag), &agentRef, nearest);
            dtVcopy(agentPos, nearest);
            if (!agentRef) {
                ag.corridor.reset(0, agentPos);
                ag.partial = false;
                ag.boundary.reset();
                ag.state = DT_CROWDAGENT_STATE_INVALID;
                continue;
            }
            // Only the first polygon is fixed; the rest of the path helps the replanner.
            ag.corridor.fixPathStart(agentRef, agentPos);
            ag.boundary.reset();
            dtVcopy(ag.npos, agentPos);
            replan = true;
        }
        if (Idle(ag)) continue;

        if (ag.targetState != DT_CROWDAGENT_TARGET_FAILED) {
            if (!query->isValidPolyRef(ag.targetRef, Filter(ag))) {
                float nearest[3];
                dtVcopy(nearest, ag.targetPos);
                ag.targetRef = 0;
                query->findNearestPoly(ag.targetPos, placementHalfExtents, Filter(ag), &ag.targetRef, nearest);
                dtVcopy(ag.targetPos, nearest);
                replan = true;
            }
            if (!ag.targetRef) {
                ag.corridor.reset(agentRef, agentPos);
                ag.partial = false;
                ag.targetState = DT_CROWDAGENT_TARGET_NONE;
            }
        }
        if (!ag.corridor.isValid(CheckLookahead, query.get(), Filter(ag))) replan = true;
        // The end of the path is near and it is not the requested place.
        if (ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.targetReplanTime > TargetReplanDelay &&
            ag.corridor.getPathCount() < CheckLookahead && ag.corridor.getLastPoly() != ag.targetRef)
            replan = true;
        if (replan && ag.targetState != DT_CROWDAGENT_TARGET_NONE) RequestReplan(IndexOf(&ag), ag.targetRef, ag.targetPos);
    }
}

void NavCrowd::UpdateMoveRequests(int count)
{
    constexpr int PathMaxAgents = 8;
    dtCrowdAgent* queue[PathMaxAgents];
    int nqueue = 0;

    // New requests: a quick search toward the goal, the full one queued when that falls short.
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state == DT_CROWDAGENT_STATE_INVALID || Idle(ag)) continue;
        if (ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING) {
            const dtPolyRef* path = ag.corridor.getPath();
            const int npath = ag.corridor.getPathCount();
            constexpr int MaxRes = 32;
            constexpr int MaxIter = 20;
            float reqPos[3];
            dtPolyRef reqPath[MaxRes];
            int reqPathCount = 0;
            query->initSlicedFindPath(path[0], ag.targetRef, ag.npos, ag.targetPos, Filter(ag));
            query->updateSlicedFindPath(MaxIter, nullptr);
            // A replan keeps to the steady path it has where it can.
            dtStatus status = ag.targetReplan ? query->finalizeSlicedFindPathPartial(path, npath, reqPath, &reqPathCount, MaxRes)
                                              : query->finalizeSlicedFindPath(reqPath, &reqPathCount, MaxRes);
            if (!dtStatusFailed(status) && reqPathCount > 0) {
                if (reqPath[reqPathCount - 1] != ag.targetRef) {
                    // Partial: the target is held inside the last polygon reached.
                    status = query->closestPointOnPoly(reqPath[reqPathCount - 1], ag.targetPos, reqPos, nullptr);
                    if (dtStatusFailed(status)) reqPathCount = 0;
                } else {
                    dtVcopy(reqPos, ag.targetPos);
                }
            } else {
                reqPathCount = 0;
            }
            if (!reqPathCount) {
                // No path found: start the request from where the agent is.
                dtVcopy(reqPos, ag.npos);
                reqPath[0] = path[0];
                reqPathCount = 1;
            }
            ag.corridor.setCorridor(reqPos, reqPath, reqPathCount);
            ag.boundary.reset();
            ag.partial = false;
            if (reqPath[reqPathCount - 1] == ag.targetRef) {
                ag.targetState = DT_CROWDAGENT_TARGET_VALID;
                ag.targetReplanTime = 0.0f;
            } else {
                ag.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
            }
        }
        if (ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
            nqueue = RankedInsert(queue, nqueue, PathMaxAgents, &ag, [](const dtCrowdAgent* a, const dtCrowdAgent* b) {
                return a->targetReplanTime > b->targetReplanTime; // the longest wait first
            });
    }
    for (int i = 0; i < nqueue; ++i) {
        dtCrowdAgent& ag = *queue[i];
        ag.targetPathqRef = pathQueue.request(ag.corridor.getLastPoly(), ag.targetRef, ag.corridor.getTarget(), ag.targetPos,
                                              Filter(ag));
        if (ag.targetPathqRef != DT_PATHQ_INVALID) ag.targetState = DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }
    pathQueue.update(MaxItersPerUpdate);

    // Finished searches: the new path joined to what the agent walked meanwhile.
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (Idle(ag) || ag.targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) continue;
        dtStatus status = pathQueue.getRequestStatus(ag.targetPathqRef);
        if (dtStatusFailed(status)) {
            // Retried while the target is still on the mesh.
            ag.targetPathqRef = DT_PATHQ_INVALID;
            ag.targetState = ag.targetRef ? DT_CROWDAGENT_TARGET_REQUESTING : DT_CROWDAGENT_TARGET_FAILED;
            ag.targetReplanTime = 0.0f;
            continue;
        }
        if (!dtStatusSucceed(status)) continue;
        const dtPolyRef* path = ag.corridor.getPath();
        const int npath = ag.corridor.getPathCount();
        float targetPos[3];
        dtVcopy(targetPos, ag.targetPos);
        dtPolyRef* res = pathResult.data();
        bool valid = true;
        int nres = 0;
        status = pathQueue.getPathResult(ag.targetPathqRef, res, &nres, MaxPathResult);
        if (dtStatusFailed(status) || !nres) valid = false;
        ag.partial = dtStatusDetail(status, DT_PARTIAL_RESULT);
        // The request started where the old path ended; the agent may have moved on since.
        if (valid && path[npath - 1] != res[0]) valid = false;
        if (valid) {
            if (npath > 1) {
                if ((npath - 1) + nres > MaxPathResult) nres = MaxPathResult - (npath - 1);
                std::memmove(res + npath - 1, res, sizeof(dtPolyRef) * static_cast<std::size_t>(nres));
                std::memcpy(res, path, sizeof(dtPolyRef) * static_cast<std::size_t>(npath - 1));
                nres += npath - 1;
                // Remove trackbacks.
                for (int j = 0; j < nres; ++j) {
                    if (j - 1 >= 0 && j + 1 < nres && res[j - 1] == res[j + 1]) {
                        std::memmove(res + (j - 1), res + (j + 1), sizeof(dtPolyRef) * static_cast<std::size_t>(nres - (j + 1)));
                        nres -= 2;
                        j -= 2;
                    }
                }
            }
            if (res[nres - 1] != ag.targetRef) {
                float nearest[3];
                status = query->closestPointOnPoly(res[nres - 1], targetPos, nearest, nullptr);
                if (dtStatusSucceed(status)) dtVcopy(targetPos, nearest);
                else valid = false;
            }
        }
        if (valid) {
            ag.corridor.setCorridor(targetPos, res, nres);
            ag.boundary.reset();
            ag.targetState = DT_CROWDAGENT_TARGET_VALID;
        } else {
            ag.targetState = DT_CROWDAGENT_TARGET_FAILED;
        }
        ag.targetReplanTime = 0.0f;
    }
}

void NavCrowd::UpdateTopologyOptimization(int count, float dt)
{
    constexpr float OptTimeThreshold = 0.5f; // seconds
    constexpr int OptMaxAgents = 1;
    dtCrowdAgent* queue[OptMaxAgents];
    int nqueue = 0;
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || Idle(ag) || (ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) == 0)
            continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime >= OptTimeThreshold)
            nqueue = RankedInsert(queue, nqueue, OptMaxAgents, &ag, [](const dtCrowdAgent* a, const dtCrowdAgent* b) {
                return a->topologyOptTime > b->topologyOptTime;
            });
    }
    for (int i = 0; i < nqueue; ++i) {
        queue[i]->corridor.optimizePathTopology(query.get(), Filter(*queue[i]));
        queue[i]->topologyOptTime = 0;
    }
}

void NavCrowd::Update(float dt)
{
    if (!query) return;
    int count = 0;
    for (int i = 0; i < maxAgents; ++i)
        if (inUse[static_cast<std::size_t>(i)]) active[static_cast<std::size_t>(count++)] = &agents[static_cast<std::size_t>(i)];

    CheckPathValidity(count, dt);
    UpdateMoveRequests(count);
    UpdateTopologyOptimization(count, dt);

    cells.Build(active.data(), count);
    // Steering and avoidance read their neighbours from a compact copy (by agent index).
    for (int i = 0; i < count; ++i) {
        const dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        Mover& m = movers[static_cast<std::size_t>(IndexOf(&ag))];
        dtVcopy(m.pos, ag.npos);
        m.radius = ag.params.radius;
    }
    // Nearby agents and walls to steer by and collide with, in two passes: the neighbour search
    // reads only the cell table and its copy of the positions, which stay in the fast caches while
    // it runs for every agent, and the walls' mesh queries would push them out in between.
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        ag.nneis = cells.Nearest(i, ag.params.collisionQueryRange, ag.neis);
        for (int j = 0; j < ag.nneis; ++j) ag.neis[j].idx = IndexOf(active[static_cast<std::size_t>(ag.neis[j].idx)]);
    }
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        // The walls are gathered again once the agent has moved a quarter of its range, or when
        // they went away.
        const float updateThr = ag.params.collisionQueryRange * 0.25f;
        if (dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) > dtSqr(updateThr) || !ag.boundary.isValid(query.get(), Filter(ag)))
            ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, ag.params.collisionQueryRange, query.get(), Filter(ag));
    }

    // The next corners to steer to, cut short where the one after the next is in sight.
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || Idle(ag)) continue;
        ag.ncorners = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, DT_CROWDAGENT_MAX_CORNERS,
                                              query.get(), Filter(ag));
        if ((ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag.ncorners > 0) {
            const float* target = &ag.cornerVerts[dtMin(1, ag.ncorners - 1) * 3];
            ag.corridor.optimizePathVisibility(target, ag.params.pathOptimizationRange, query.get(), Filter(ag));
        }
    }

    // Steering.
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING || ag.targetState == DT_CROWDAGENT_TARGET_NONE) continue;
        float dvel[3] = {0, 0, 0};
        if (ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
            dtVcopy(dvel, ag.targetPos);
            ag.desiredSpeed = dtVlen(ag.targetPos);
        } else {
            if (ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS) SmoothSteerDirection(ag, dvel);
            else StraightSteerDirection(ag, dvel);
            // Slower toward the end of the path.
            const float slowDownRadius = ag.params.radius * 2;
            const float speedScale = DistanceToGoal(ag, slowDownRadius) / slowDownRadius;
            ag.desiredSpeed = ag.params.maxSpeed;
            dtVscale(dvel, dvel, ag.desiredSpeed * speedScale);
        }
        if (ag.params.updateFlags & DT_CROWD_SEPARATION) {
            const float separationDist = ag.params.collisionQueryRange;
            const float invSeparationDist = 1.0f / separationDist;
            const float separationWeight = ag.params.separationWeight;
            float w = 0;
            float disp[3] = {0, 0, 0};
            for (int j = 0; j < ag.nneis; ++j) {
                const Mover& nei = movers[static_cast<std::size_t>(ag.neis[j].idx)];
                float diff[3];
                dtVsub(diff, ag.npos, nei.pos);
                diff[1] = 0;
                const float distSqr = dtVlenSqr(diff);
                if (distSqr < 0.00001f || distSqr > dtSqr(separationDist)) continue;
                const float dist = dtMathSqrtf(distSqr);
                const float weight = separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
                dtVmad(disp, disp, diff, weight / dist);
                w += 1.0f;
            }
            if (w > 0.0001f) {
                dtVmad(dvel, dvel, disp, 1.0f / w);
                // No faster than the desired speed.
                const float speedSqr = dtVlenSqr(dvel);
                const float desiredSqr = dtSqr(ag.desiredSpeed);
                if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
            }
        }
        dtVcopy(ag.dvel, dvel);
    }

    for (int i = 0; i < count; ++i) {
        const dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        Mover& m = movers[static_cast<std::size_t>(IndexOf(&ag))];
        dtVcopy(m.vel, ag.vel);
        dtVcopy(m.dvel, ag.dvel);
    }

    // Velocity planning.
    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        if (!(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE)) {
            dtVcopy(ag.nvel, ag.dvel);
            continue;
        }
        avoidance->reset();
        for (int j = 0; j < ag.nneis; ++j) {
            const Mover& nei = movers[static_cast<std::size_t>(ag.neis[j].idx)];
            avoidance->addCircle(nei.pos, nei.radius, nei.vel, nei.dvel);
        }
        for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
            const float* s = ag.boundary.getSegment(j);
            if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
            avoidance->addSegment(s, s + 3);
        }
        avoidance->sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel,
                                          &avoidanceParams[ag.params.obstacleAvoidanceType], nullptr);
    }

    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state == DT_CROWDAGENT_STATE_WALKING) Integrate(ag, dt);
    }

    // Collisions: overlapping agents pushed apart, a share each, in a few passes. The passes run
    // over compact copies, read back at the end: each pass reads every neighbour's position, and
    // the walking agents' neighbour lists, which the large agent records spread thin (a dense
    // crowd's records outgrow the fast caches, and four passes over them cost more than its size).
    constexpr float CollisionResolveFactor = 0.7f;
    walkers.clear();
    for (int i = 0; i < count; ++i) {
        const dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        const int idx = IndexOf(&ag);
        dtVcopy(movers[static_cast<std::size_t>(idx)].pos, ag.npos); // moved since by integration
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        walkers.push_back(idx);
        Contacts& c = contacts[static_cast<std::size_t>(idx)];
        c.count = ag.nneis;
        for (int j = 0; j < ag.nneis; ++j) c.idx[j] = ag.neis[j].idx;
    }
    for (int iter = 0; iter < 4; ++iter) {
        for (const int idx0 : walkers) {
            Mover& me = movers[static_cast<std::size_t>(idx0)];
            const Contacts& c = contacts[static_cast<std::size_t>(idx0)];
            dtVset(me.disp, 0, 0, 0);
            float w = 0;
            for (int j = 0; j < c.count; ++j) {
                const int idx1 = c.idx[j];
                const Mover& nei = movers[static_cast<std::size_t>(idx1)];
                float diff[3];
                dtVsub(diff, me.pos, nei.pos);
                diff[1] = 0;
                float dist = dtVlenSqr(diff);
                if (dist > dtSqr(me.radius + nei.radius)) continue;
                dist = dtMathSqrtf(dist);
                float pen = (me.radius + nei.radius) - dist;
                if (dist < 0.0001f) {
                    // On top of each other: part in diverging directions (the desired velocity,
                    // copied after steering, is the record's).
                    if (idx0 > idx1) dtVset(diff, -me.dvel[2], 0, me.dvel[0]);
                    else dtVset(diff, me.dvel[2], 0, -me.dvel[0]);
                    pen = 0.01f;
                } else {
                    pen = (1.0f / dist) * (pen * 0.5f) * CollisionResolveFactor;
                }
                dtVmad(me.disp, me.disp, diff, pen);
                w += 1.0f;
            }
            if (w > 0.0001f) {
                const float iw = 1.0f / w;
                dtVscale(me.disp, me.disp, iw);
            }
        }
        for (const int idx : walkers) {
            Mover& m = movers[static_cast<std::size_t>(idx)];
            dtVadd(m.pos, m.pos, m.disp);
        }
    }
    for (const int idx : walkers) {
        dtCrowdAgent& ag = agents[static_cast<std::size_t>(idx)];
        const Mover& m = movers[static_cast<std::size_t>(idx)];
        dtVcopy(ag.npos, m.pos);
        dtVcopy(ag.disp, m.disp);
    }

    for (int i = 0; i < count; ++i) {
        dtCrowdAgent& ag = *active[static_cast<std::size_t>(i)];
        if (ag.state != DT_CROWDAGENT_STATE_WALKING) continue;
        // Along the mesh, back to a position it allows.
        ag.corridor.movePosition(ag.npos, query.get(), Filter(ag));
        dtVcopy(ag.npos, ag.corridor.getPos());
        // Without a path the corridor is just the polygon underfoot.
        if (Idle(ag)) {
            ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
            ag.partial = false;
        }
    }
}

} // namespace Ostrel::Platform
