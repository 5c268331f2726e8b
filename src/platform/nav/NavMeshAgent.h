#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace Ostrel::Platform {

class NavigationWorld;

// Moves its object over the scene's navigation mesh, avoiding the other agents. Its transform
// follows the agent every frame; moving the transform by hand warps the agent there. An agent
// that is not on a mesh (none built yet, or far from it) stays put and reports no path.
class NavMeshAgent : public Component {
    OSTREL_TYPE(NavMeshAgent)

public:
    // Avoidance quality, from none (cheapest; agents still keep apart) to high.
    enum Quality { NoAvoidance = 0, LowQuality = 1, MediumQuality = 2, GoodQuality = 3, HighQuality = 4 };

    ~NavMeshAgent() override;

    float speed = 3.5f;          // metres per second
    float angularSpeed = 120.0f; // degrees per second the object turns toward its motion
    float acceleration = 8.0f;   // metres per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;     // the transform sits this far above the mesh
    bool updateRotation = true;
    int avoidanceQuality = LowQuality;

    template <class V>
    void Fields(V& v)
    {
        v("speed", speed);
        v("angularSpeed", angularSpeed);
        v("acceleration", acceleration);
        v("stoppingDistance", stoppingDistance);
        v("radius", radius);
        v("height", height);
        v("baseOffset", baseOffset);
        v("updateRotation", updateRotation);
        v("avoidanceQuality", avoidanceQuality);
    }

    // For scene loading: throws DataError naming the object path and the field for a negative
    // speed, a radius or height not above 0 and the like.
    void Validate() const;

    // Plans a path to the point of the mesh nearest the destination. False when the agent or the
    // destination is not on (or near) a mesh.
    bool SetDestination(const glm::vec3& destination);
    glm::vec3 destination() const { return lastDestination; }
    void ResetPath();

    bool isStopped() const { return stopped; }
    void SetStopped(bool value);
    // Halts where it is, keeping its destination; Resume walks on.
    void Stop() { SetStopped(true); }
    void Resume() { SetStopped(false); }

    // Along the path to the (reachable) destination; infinity without a path.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    bool isOnNavMesh() const;
    glm::vec3 velocity() const;
    // Moves the agent to the mesh point nearest the position at once, without walking.
    bool Warp(const glm::vec3& position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavigationWorld* world = nullptr;
    std::uint32_t record = 0;
    glm::vec3 lastDestination{0.0f};
    bool stopped = false;
};

} // namespace Ostrel::Platform
