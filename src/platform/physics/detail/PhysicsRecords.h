#pragma once

#include "platform/core/Handle.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/Pose.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/physics/detail/WorldShape.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Ostrel::Platform {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;
struct BodyRecord;

// What a Bullet collision object stands for, kept in its user index.
enum class ObjectKind : int { None = 0, StaticCollider = 1, Trigger = 2, KinematicBody = 3, DynamicBody = 4 };

// Where a collider sits in Bullet: nowhere (unusable), as its own collision object, or as a child
// of its body's compound shape.
enum class Placement { None, Own, Child };

// The world's view of one registered collider. Pointers to the component, its object and
// transform stay valid while the record exists: a collider removes its record before it goes.
struct ColliderRecord {
    Collider* collider = nullptr;
    Handle handle;
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    std::uint32_t id = 0;            // never reused within a world; names the collider in trigger pairs
    std::uint64_t syncedVersion = 0; // transform world version the placement matches

    ColliderShape shape;         // the fields the Bullet shape was built from
    glm::vec3 builtScale{0.0f};  // the lossy scale it was built with
    bool trigger = false;
    int layer = 0;
    bool usable = false;         // a non-degenerate shape exists and the pose is finite
    bool warnedShape = false;    // one warning per bad shape, not one per step
    bool warnedPose = false;

    BodyRecord* body = nullptr;  // the body it moves with; null when static
    Placement placement = Placement::None;
    int childIndex = -1;         // its index in the body's compound once built, -1 otherwise

    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> ownObject; // in the world on its own (static, trigger, mesh)

    Pose pose;         // the shape's rigid world placement, centre applied
    WorldShape world;  // the placed shape that queries and triggers test
    Aabb bounds;
};

// The world's view of one registered Rigidbody.
struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    Handle handle;
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    std::uint64_t syncedVersion = 0;

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> members; // every collider that moves with it
    std::vector<ColliderRecord*> solids;  // compound children, in child order
    bool inWorld = false;
    bool needsRebuild = true;

    // The fields the Bullet body was built from.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    bool useGravity = true;
    bool kinematic = false;
    RigidbodyConstraints constraints;
    int layer = 0;

    std::optional<glm::vec3> movePosition;
    std::optional<glm::quat> moveRotation;
    bool movedThisStep = false;
    glm::vec3 moveFrom{0.0f}; // where a MovePosition of this step started, for swept triggers
    // A dynamic body's MovePosition is a velocity for one step; afterwards the axes it moved along
    // get their own velocity back, so walking leaves no momentum behind.
    bool velocityMove = false;
    glm::bvec3 movedAxes{false};
    glm::vec3 velocityBeforeMove{0.0f};
    bool warnedPose = false;
    bool warnedMass = false;

    Pose previous; // at the step before the last one
    Pose current;  // after the last step
};

} // namespace Ostrel::Platform
