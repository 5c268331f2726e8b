#pragma once

// Private to navigation: the agent crowd behind NavigationWorld.

#include "platform/nav/detail/NavNeighbourCells.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathQueue.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Ostrel::Platform {

// Detour's crowd step (path requests, corridors, steering, separation, obstacle avoidance,
// collision resolution), with the neighbour gathering done over a flat cell table rebuilt once per
// update. Detour's own proximity grid checks every item found against every id gathered so far,
// which grows with the square of the agents in range: in a dense pack round the one they all
// chase that search outgrew the rest of the step. The table visits the same cells in the same
// order and keeps the same first 32 agents per query, so every agent gets exactly the neighbours
// (and so the same motion) it got before; only the bookkeeping is cheaper.
//
// Agents are dtCrowdAgent records, read and written as with dtCrowd. Off-mesh connections are
// not supported (our meshes have none): an agent never enters the off-mesh state.
class NavCrowd {
public:
    NavCrowd() = default;
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;
    ~NavCrowd();

    bool Init(int maxAgents, float maxAgentRadius, dtNavMesh* nav);

    // -1 when the crowd is full.
    int AddAgent(const float* position, const dtCrowdAgentParams& params);
    void UpdateAgentParameters(int index, const dtCrowdAgentParams& params);
    void RemoveAgent(int index);
    bool RequestMoveTarget(int index, dtPolyRef ref, const float* position);
    bool ResetMoveTarget(int index);

    const dtCrowdAgent* Agent(int index) const;
    dtCrowdAgent* EditableAgent(int index);
    int AgentCount() const { return maxAgents; }

    const dtObstacleAvoidanceParams* ObstacleAvoidanceParams(int type) const;
    void SetObstacleAvoidanceParams(int type, const dtObstacleAvoidanceParams& params);

    void Update(float deltaTime);

private:
    struct QueryFree {
        void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    };
    struct AvoidanceFree {
        void operator()(dtObstacleAvoidanceQuery* p) const { dtFreeObstacleAvoidanceQuery(p); }
    };


    // What steering, avoidance and the collision passes read of each agent's neighbours.
    struct Mover {
        float pos[3];
        float radius;
        float vel[3];
        float dvel[3];
        float disp[3];
    };
    // A walking agent's neighbours, as the collision passes read them.
    struct Contacts {
        int count;
        int idx[DT_CROWDAGENT_MAX_NEIGHBOURS];
    };

    int IndexOf(const dtCrowdAgent* agent) const { return static_cast<int>(agent - agents.get()); }
    const dtQueryFilter* Filter(const dtCrowdAgent& agent) const { return &filters[agent.params.queryFilterType]; }
    void RequestReplan(int index, dtPolyRef ref, const float* position);
    void CheckPathValidity(int count, float deltaTime);
    // Over the active list, in agent order as Detour walks all its slots.
    void UpdateMoveRequests(int count);
    void UpdateTopologyOptimization(int count, float deltaTime);

    int maxAgents = 0;
    float maxAgentRadius = 0.0f;
    float placementHalfExtents[3] = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<dtCrowdAgent[]> agents;
    std::vector<dtCrowdAgent*> active;
    std::vector<Mover> movers;          // by agent index
    std::vector<Contacts> contacts;     // by agent index
    std::vector<int> walkers;           // scratch of a step: the walking agents' indices, in active order
    std::vector<unsigned char> inUse;   // by agent index: a compact copy of the records' active flags
    std::array<dtQueryFilter, DT_CROWD_MAX_QUERY_FILTER_TYPE> filters{};
    std::array<dtObstacleAvoidanceParams, DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS> avoidanceParams{};
    std::unique_ptr<dtObstacleAvoidanceQuery, AvoidanceFree> avoidance;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtPathQueue pathQueue;
    std::vector<dtPolyRef> pathResult;
    NavNeighbourCells cells;
};

} // namespace Ostrel::Platform
