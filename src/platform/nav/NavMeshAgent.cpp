/*
 * Connects an agent component to the scene's NavigationWorld, which does the path planning and
 * movement. OnEnable stores the world pointer and OnDisable clears it, so a null pointer means the
 * agent is detached. Commands and queries are forwarded while attached; otherwise they return a
 * neutral answer such as false or zero velocity. The last destination and the stopped flag live
 * here and can be set even while detached.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/ShapeChecks.h"

#include <cmath>
#include <limits>

namespace Ostrel::Platform {

NavMeshAgent::~NavMeshAgent()
{
    // After OnDisable the pointer is null, so the agent is not removed twice.
    if (world) world->RemoveAgent(*this);
}

void NavMeshAgent::Validate() const
{
    using namespace ShapeChecks;
    auto require = [this](bool ok, const char* field, const char* rule, float value) {
        if (!ok) throw DataError(Path() + ": " + FieldProblem(field, rule, Text(value)));
    };
    // The finite test matters because infinity would pass the comparison alone. Zero is allowed
    // for speeds and distances, but not for radius and height below.
    require(std::isfinite(speed) && speed >= 0.0f, "speed", "must be 0 or more", speed);
    require(std::isfinite(angularSpeed) && angularSpeed >= 0.0f, "angularSpeed", "must be 0 or more", angularSpeed);
    require(std::isfinite(acceleration) && acceleration >= 0.0f, "acceleration", "must be 0 or more", acceleration);
    require(std::isfinite(stoppingDistance) && stoppingDistance >= 0.0f, "stoppingDistance", "must be 0 or more",
            stoppingDistance);
    require(std::isfinite(radius) && radius > 0.0f, "radius", "must be above 0", radius);
    require(std::isfinite(height) && height > 0.0f, "height", "must be above 0", height);
    require(std::isfinite(baseOffset), "baseOffset", "must be finite", baseOffset);
    // The field is a plain int, so data can hold a value outside the enum, such as 7.
    if (avoidanceQuality < NoAvoidance || avoidanceQuality > HighQuality)
        throw DataError(Path() + ": " + FieldProblem("avoidanceQuality", "must be 0 to 4", std::to_string(avoidanceQuality)));
}

bool NavMeshAgent::SetDestination(const glm::vec3& target)
{
    if (!ShapeChecks::Finite(target)) {
        Log::Warning(Path() + ": SetDestination to a non-finite point is ignored");
        return false;
    }
    // Stored before the request is made, so destination() returns this point even when the call
    // returns false.
    lastDestination = target;
    return world && world->SetDestination(*this, target);
}

void NavMeshAgent::ResetPath()
{
    if (world) world->ResetPath(*this);
}

void NavMeshAgent::SetStopped(bool value)
{
    stopped = value;
    if (world) world->SetStopped(*this, value);
}

float NavMeshAgent::remainingDistance() const
{
    // Infinity keeps an arrival test such as remainingDistance() <= stoppingDistance from
    // succeeding on a detached agent.
    return world ? world->RemainingDistance(*this) : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::hasPath() const { return world && world->HasPath(*this); }
bool NavMeshAgent::pathPending() const { return world && world->PathPending(*this); }
bool NavMeshAgent::isOnNavMesh() const { return world && world->IsOnNavMesh(*this); }
glm::vec3 NavMeshAgent::velocity() const { return world ? world->Velocity(*this) : glm::vec3(0.0f); }

bool NavMeshAgent::Warp(const glm::vec3& position)
{
    if (!ShapeChecks::Finite(position)) {
        Log::Warning(Path() + ": Warp to a non-finite point is ignored");
        return false;
    }
    return world && world->Warp(*this, position);
}

void NavMeshAgent::OnEnable()
{
    world = &scene().Module<NavigationWorld>();
    world->AddAgent(*this);
}

void NavMeshAgent::OnDisable()
{
    if (!world) return;
    // The pointer is cleared before the agent is removed, so anything that calls back into it
    // during removal already finds it detached.
    NavigationWorld* leaving = world;
    world = nullptr;
    leaving->RemoveAgent(*this);
}

} // namespace Ostrel::Platform
