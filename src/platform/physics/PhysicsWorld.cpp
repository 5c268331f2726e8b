/*
 * Fronts the physics simulation for the rest of the engine: it steps on the fixed stage, checks
 * query input and passes the work to PhysicsScene. Rays are normalised and overlap volumes turned
 * into a WorldShape before they are handed on, so the scene receives finite centres and unit
 * directions. Unusable input gives a warning and an empty result instead of an error. The trigger
 * setting of each query is resolved to a plain yes or no here.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/PhysicsScene.h"
#include "platform/physics/detail/WorldShape.h"

#include <cmath>
#include <type_traits>

namespace Ostrel::Platform {

namespace {

// Bad query input is a no-op with a warning, never NaN handed to the broadphase.
bool CheckRay(const char* query, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
              glm::vec3& unit)
{
    // A NaN length fails the negated comparison below, just as a zero one does. An infinite
    // maxDistance is accepted; only NaN is refused.
    const float length = glm::length(direction);
    if (!IsFinite(origin) || !IsFinite(direction) || !(length > 1e-6f) || std::isnan(maxDistance)) {
        Log::Warning(std::string(query) + ": the origin, direction or distance is not usable; no hit reported");
        return false;
    }
    // With a unit direction, maxDistance is in world units: direction (0, 0, 5) with distance 10
    // reaches 10 units, not 50.
    unit = direction / length;
    // A zero or negative distance is a valid ray that can hit nothing, so it fails without a
    // warning.
    return maxDistance > 0.0f;
}

} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene)
    : SceneModule(scene), impl(std::make_unique<PhysicsScene>(scene, scene.settings()))
{}

// Defined here because destroying impl needs the complete PhysicsScene type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnStage(FrameStage stage)
{
    // Other stages are ignored, so the simulation advances by the fixed step and not by the frame
    // time.
    if (stage == FrameStage::FixedStep) Step(Time::fixedDeltaTime());
}

void PhysicsWorld::Step(float deltaTime) { impl->Step(deltaTime); }

glm::vec3 PhysicsWorld::gravity() const { return impl->Gravity(); }

void PhysicsWorld::SetGravity(const glm::vec3& value)
{
    // The previous gravity stays in force.
    if (!IsFinite(value)) {
        Log::Warning("PhysicsWorld::SetGravity: a non-finite gravity is ignored");
        return;
    }
    impl->SetGravity(value);
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const
{
    // An explicit choice wins over queriesHitTriggers, which is consulted only for UseGlobal. Any
    // other value leaves triggers out.
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    glm::vec3 unit;
    if (!CheckRay("Raycast", origin, direction, maxDistance, unit)) return std::nullopt;
    return impl->Raycast(origin, unit, maxDistance, layerMask, HitsTriggers(triggers));
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggerInteraction triggers)
{
    std::vector<RaycastHit> hits;
    glm::vec3 unit;
    // A refused ray returns the empty list.
    if (CheckRay("RaycastAll", origin, direction, maxDistance, unit))
        impl->RaycastAll(origin, unit, maxDistance, layerMask, HitsTriggers(triggers), hits);
    return hits;
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                                                       QueryTriggerInteraction triggers)
{
    std::vector<Ref<Collider>> results;
    // The overload that fills a caller's vector does the work; calling it directly lets repeated
    // queries reuse that vector's memory.
    OverlapSphere(center, radius, results, layerMask, triggers);
    return results;
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                    const glm::quat& orientation, std::uint32_t layerMask,
                                                    QueryTriggerInteraction triggers)
{
    std::vector<Ref<Collider>> results;
    OverlapBox(center, halfExtents, orientation, results, layerMask, triggers);
    return results;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Ref<Collider>>& results,
                                 std::uint32_t layerMask, QueryTriggerInteraction triggers)
{
    // Cleared before the checks, so a refused query cannot leave the hits of an earlier one
    // behind.
    results.clear();
    // A radius of 0 passes and tests a single point.
    if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Warning("OverlapSphere: the centre or radius is not usable; nothing reported");
        return;
    }
    WorldShape sphere;
    sphere.kind = ColliderShapeKind::Sphere;
    sphere.center = center;
    sphere.radius = radius;
    impl->Overlap(sphere, layerMask, HitsTriggers(triggers), results);
}

void PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                              std::vector<Ref<Collider>>& results, std::uint32_t layerMask,
                              QueryTriggerInteraction triggers)
{
    results.clear();
    // The cast to a matrix below gives a pure rotation only for a unit quaternion, so the
    // orientation is divided by its length: w = 2 with the rest 0 becomes the identity. A length
    // near 0 has no direction to recover and is refused.
    const float norm = glm::length(orientation);
    if (!IsFinite(center) || !IsFinite(halfExtents) || !IsFinite(orientation) || !(norm > 1e-6f)) {
        Log::Warning("OverlapBox: the centre, extents or orientation is not usable; nothing reported");
        return;
    }
    WorldShape box;
    box.kind = ColliderShapeKind::Box;
    box.center = center;
    box.axes = glm::mat3_cast(orientation / norm);
    // Negative extents mean the same box (a probe's scale may be mirrored).
    box.halfExtents = glm::abs(halfExtents);
    impl->Overlap(box, layerMask, HitsTriggers(triggers), results);
}

glm::mat4 PhysicsWorld::RenderMatrix(const Transform& transform) const
{
    // The fraction between fixed steps comes from the current clock, so the result is meant for
    // the frame being drawn and changes between steps.
    return impl->RenderMatrix(transform, Time::Current().FixedInterpolation());
}

void PhysicsWorld::ForEachStaticSolid(std::uint32_t layerMask, const std::function<void(const StaticSolid&)>& visit)
{
    // Stops a build in which Bullet uses double precision, where the vertex data would no longer
    // be floats.
    static_assert(std::is_same_v<btScalar, float>, "mesh vertices are handed out as floats");
    impl->ForEachStaticSolid(layerMask, [&visit](const ColliderRecord& record) {
        const WorldShape& shape = record.world;
        // Every field is copied whatever the kind, so the visitor must look at kind to know which
        // ones apply. The solid lives only for this one call; a visitor that wants to keep it has
        // to copy it.
        StaticSolid solid;
        solid.kind = shape.kind;
        solid.layer = record.object->layer();
        solid.pose = record.pose;
        solid.center = shape.center;
        solid.axes = shape.axes;
        solid.halfExtents = shape.halfExtents;
        solid.radius = shape.radius;
        solid.segmentA = shape.segmentA;
        solid.segmentB = shape.segmentB;
        solid.bounds = record.bounds;
        solid.meshVertices = record.meshVertices;
        solid.meshIndices = record.meshIndices;
        visit(solid);
    });
}

std::size_t PhysicsWorld::colliderCount() const { return impl->ColliderCount(); }
std::size_t PhysicsWorld::triggerPairCount() const { return impl->TriggerPairCount(); }

} // namespace Ostrel::Platform
