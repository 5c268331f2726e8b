#pragma once

#include "platform/core/TransformWatch.h"
#include "platform/physics/detail/PhysicsRecords.h"
#include "platform/physics/detail/SceneBroadphase.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/detail/TriggerTracker.h"

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Ostrel::Platform {

class Collider;
class Rigidbody;
class Scene;
struct ProjectSettings;

// The Bullet side of a PhysicsWorld: the dynamics world, one record per collider and body, the
// two-way sync with transforms, the step, trigger pairs and queries. Engine-internal; game code
// uses PhysicsWorld, Rigidbody and the colliders.
//
// Layout in Bullet: a static collider, a trigger and a mesh collider each get their own collision
// object; the box, sphere and capsule colliders of a body are children of its compound shape.
// Bullet only simulates dynamic bodies against the rest (a broadphase filter drops every other
// pair); triggers and queries are answered by exact tests on the placed shapes, per collider.
class PhysicsScene {
public:
    PhysicsScene(Scene& scene, const ProjectSettings& settings);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Registration, from the components' OnEnable/OnDisable.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RefreshCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // Operations of a registered Rigidbody.
    glm::vec3 Velocity(const Rigidbody& body);
    void SetVelocity(Rigidbody& body, const glm::vec3& value);
    glm::vec3 AngularVelocity(const Rigidbody& body);
    void SetAngularVelocity(Rigidbody& body, const glm::vec3& radiansPerSecond);
    void MovePosition(Rigidbody& body, const glm::vec3& target);
    void MoveRotation(Rigidbody& body, const glm::quat& target);
    void AddForce(Rigidbody& body, const glm::vec3& force, bool impulse);
    void AddTorque(Rigidbody& body, const glm::vec3& torque, bool impulse);
    bool IsSleeping(const Rigidbody& body);
    void WakeUp(Rigidbody& body);
    Pose InterpolatedPose(const Rigidbody& body, float blend) const;
    glm::mat4 RenderMatrix(const Transform& transform, float blend) const;
    Rigidbody* AttachedBody(const Collider& collider) const;
    bool IsInWorld(const Collider& collider) const;

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& value);

    // One simulation step of deltaTime seconds, then the trigger enter/exit callbacks.
    void Step(float deltaTime);

    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      std::uint32_t layerMask, bool hitTriggers);
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                    bool hitTriggers, std::vector<RaycastHit>& results);
    void Overlap(const WorldShape& shape, std::uint32_t layerMask, bool hitTriggers,
                 std::vector<Ref<Collider>>& results);

    // Every usable static, solid collider on the layers of the mask, as the world holds it now.
    void ForEachStaticSolid(std::uint32_t layerMask, const std::function<void(const ColliderRecord&)>& visit);

    std::size_t ColliderCount() const { return colliders.size(); }
    std::size_t TriggerPairCount() const { return triggers.PairCount(); }

private:
    class PairFilter;
    struct RayCandidateCollector;

    // Sync: structure first (placements, compounds), then transforms, and at a step also fields.
    void Sync(bool checkFields);
    void FlushStructure();
    void SyncBody(BodyRecord& record);
    void SyncCollider(ColliderRecord& record, bool fieldsChanged);
    void CheckBodyFields(BodyRecord& record);
    void Watch(Transform& transform, ColliderRecord* collider, BodyRecord* body);
    void Unwatch(Transform& transform, ColliderRecord* collider, BodyRecord* body);

    void Place(ColliderRecord& record);
    void Unplace(ColliderRecord& record);
    void BuildShape(ColliderRecord& record, const glm::vec3& scale);
    void UpdatePlacedPose(ColliderRecord& record);
    void RebuildBody(BodyRecord& record);
    void RemoveBodyFromWorld(BodyRecord& record);
    BodyRecord* ResolveOwner(const ColliderRecord& record) const;
    void WakeBodiesNear(const Aabb& bounds);

    void ApplyMoves(float deltaTime);
    void WriteBack();
    void FindTriggerPairs(std::vector<std::uint64_t>& found);
    void FindSweptPairs(std::vector<std::uint64_t>& swept);
    template <class Consider>
    void ForEachCandidate(const Aabb& bounds, Consider&& consider);
    template <class Test>
    void ForEachRayCandidate(const glm::vec3& origin, const glm::vec3& end, Test&& test);
    void DispatchTriggerEvents(const std::vector<TriggerEvent>& events);
    void Notify(std::uint32_t selfId, std::uint32_t otherId, bool enter);
    bool PassesQuery(const ColliderRecord& record, std::uint32_t layerMask, bool hitTriggers) const;
    bool ClipRay(const glm::vec3& origin, const glm::vec3& direction, float& maxDistance) const;

    BodyRecord* RecordOf(const Rigidbody& body) const;
    ColliderRecord* RecordOf(const Collider& collider) const;
    btRigidBody* LiveBody(const Rigidbody& body);

    Scene& scene;
    const ProjectSettings& settings;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<SceneBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<PairFilter> filter;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::unordered_map<std::uint32_t, ColliderRecord*> collidersById;
    std::unordered_map<const SceneObject*, BodyRecord*> bodiesByObject;
    std::uint32_t nextColliderId = 1;
    bool structureDirty = false;
    // The transforms of the records, watched so that a sync visits the moved ones only: most
    // colliders (trees, rocks, walls) never move.
    struct Watchers {
        std::vector<ColliderRecord*> colliders;
        BodyRecord* body = nullptr;
    };
    TransformWatch watch;
    std::unordered_map<const Transform*, Watchers> watchers;
    std::vector<Transform*> moved; // scratch of a sync
    std::vector<ColliderRecord*> movedColliders;
    // By record index, what each collider's fields were when it was placed, and whether its
    // transform moved since the last sync: every step compares all the fields, so they lie side
    // by side rather than in the records.
    struct PlacedFields {
        const Collider* collider = nullptr;
        const SceneObject* object = nullptr;
        ColliderShape shape;
        int layer = 0;
        bool trigger = false;
        bool moved = false;
    };
    std::vector<PlacedFields> placedFields;
    std::vector<ColliderRecord*> ownTriggers; // the triggers placed as objects of their own, the ones a step tests
    float lastStep = 0.02f;

    TriggerTracker triggers;
    std::vector<std::uint64_t> foundPairs;
    std::vector<std::uint64_t> sweptPairs;
    std::vector<const btCollisionObject*> candidates; // scratch of the broadphase walks
    std::vector<TriggerEvent> events;
};

} // namespace Ostrel::Platform
