#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneModule.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/StaticSolid.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Ostrel::Platform {

class Collider;
class PhysicsScene;
class Rigidbody;
class Transform;

// The physics of one scene (scene.Module<PhysicsWorld>()). It steps at every fixed step of the
// frame loop, after the FixedUpdate hooks: transforms that gameplay moved are carried to their
// colliders and bodies first, then the simulation runs, dynamic bodies write their poses back to
// their transforms, and trigger enter/exit callbacks go out for the pairs that began or stopped
// overlapping.
//
// Layers: two colliders collide when collisionMask[layerA] has layerB's bit; a trigger on layer A
// sees colliders on layers in triggerMask[A] (project settings). A trigger pair needs no Rigidbody
// on either side (an enemy moved by its transform still hits), but colliders of one object or of
// one body never pair with each other. Queries take a mask of the layers
// they see, and report trigger volumes or not as asked (by default as `queriesHitTriggers` says).
// A query always sees the transforms as they are now, without waiting for a step.
class PhysicsWorld final : public SceneModule {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void OnStage(FrameStage stage) override;

    // Whether queries that leave it to the world report trigger volumes.
    bool queriesHitTriggers = true;

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& value);

    // The first collider along the ray within maxDistance. A zero or non-finite direction or
    // origin is a harmless miss (with a warning).
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = Infinity,
                                      std::uint32_t layerMask = AllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = Infinity, std::uint32_t layerMask = AllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Ref<Collider>> OverlapSphere(const glm::vec3& center, float radius, std::uint32_t layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Ref<Collider>> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                          const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                          std::uint32_t layerMask = AllLayers,
                                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same, into a buffer the caller keeps (cleared first), for probes that run every frame.
    void OverlapSphere(const glm::vec3& center, float radius, std::vector<Ref<Collider>>& results,
                       std::uint32_t layerMask = AllLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                    std::vector<Ref<Collider>>& results, std::uint32_t layerMask = AllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // One physics step of deltaTime seconds, callbacks included. The frame loop calls it; tests
    // and benchmarks may too.
    void Step(float deltaTime);

    // Where the renderer should draw a transform: its world matrix, moved with the interpolated
    // pose of the nearest interpolating Rigidbody on it or above it.
    glm::mat4 RenderMatrix(const Transform& transform) const;

    // Every usable static, solid collider on the layers of the mask, as the colliders are now
    // (transforms moved since the last step included). The visitor must not change the physics
    // world.
    void ForEachStaticSolid(std::uint32_t layerMask, const std::function<void(const StaticSolid&)>& visit);

    std::size_t colliderCount() const;
    std::size_t triggerPairCount() const;

private:
    // Colliders and bodies, of this module, register and act on the Bullet side directly; everything
    // else sees the world through the calls above.
    friend class Collider;
    friend class Rigidbody;

    bool HitsTriggers(QueryTriggerInteraction triggers) const;
    std::unique_ptr<PhysicsScene> impl;
};

} // namespace Ostrel::Platform
