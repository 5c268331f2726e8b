#pragma once

#include "platform/core/SceneModule.h"
#include "platform/nav/NavBuildSettings.h"
#include "platform/nav/NavMeshPath.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Ostrel::Platform {

class NavMeshAgent;
class NavMeshSurface;

// The navigation of one scene (scene.Module<NavigationWorld>()): a tiled Detour navigation mesh
// built by the scene's NavMeshSurface from the static colliders of the physics world, and a Detour
// crowd that moves the NavMeshAgents. Agents are stepped once per frame at FrameStage::NavAgents:
// after the Update hooks and the delayed routines (so a destination set by either is followed in
// the same frame), before tweens and LateUpdate.
//
// A rebuild redoes only the tiles whose geometry changed. Agents then re-plan on the new mesh;
// one whose ground went away is put back on the nearest part of the mesh.
class NavigationWorld final : public SceneModule {
public:
    explicit NavigationWorld(Scene& scene);
    ~NavigationWorld() override;

    void OnStage(FrameStage stage) override;

    // A full build from the colliders as they are now.
    NavBuildReport Build(const NavBuildSettings& settings);
    // Rebuilds the tiles whose colliders changed since the last build; a full build when there is
    // none yet, the settings differ or the geometry outgrew the mesh's area.
    NavBuildReport Rebuild(const NavBuildSettings& settings);
    void Clear();
    bool HasNavMesh() const;

    // The nearest point of the mesh within maxDistance of the point.
    std::optional<glm::vec3> SamplePosition(const glm::vec3& point, float maxDistance) const;
    NavMeshPath CalculatePath(const glm::vec3& from, const glm::vec3& to) const;
    // The mesh's surface as a triangle list (three points per triangle), for a debug view.
    std::vector<glm::vec3> DebugTriangles() const;

    // One crowd step of deltaTime seconds and the agents' transforms after it. The frame loop
    // calls it; tests and benchmarks may too.
    void UpdateAgents(float deltaTime);

    // For NavMeshSurface: one surface owns the scene's mesh.
    void AttachSurface(NavMeshSurface& surface);
    void DetachSurface(NavMeshSurface& surface);

    // For NavMeshAgent.
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, const glm::vec3& destination);
    void ResetPath(NavMeshAgent& agent);
    void SetStopped(NavMeshAgent& agent, bool stopped);
    bool Warp(NavMeshAgent& agent, const glm::vec3& position);
    float RemainingDistance(const NavMeshAgent& agent) const;
    bool HasPath(const NavMeshAgent& agent) const;
    bool PathPending(const NavMeshAgent& agent) const;
    bool IsOnNavMesh(const NavMeshAgent& agent) const;
    glm::vec3 Velocity(const NavMeshAgent& agent) const;

    std::size_t agentCount() const;

private:
    struct State;
    struct AgentRecord;
    AgentRecord* RecordOf(const NavMeshAgent& agent) const;
    void Place(AgentRecord& record);
    bool Seat(AgentRecord& record, const glm::vec3& position, float reach);
    bool RequestTarget(AgentRecord& record);
    void RecreateCrowd(int capacity, float maxRadius);
    void AfterMeshChange(bool replaced);
    void WriteTransform(AgentRecord& record, float deltaTime);

    std::unique_ptr<State> state;
    NavMeshSurface* surface = nullptr;
};

} // namespace Ostrel::Platform
