/*
 * Keeps the Bullet world in line with the registered colliders and bodies. Place puts a collider
 * in as an object of its own or marks it as a child of its body, and Unplace undoes that. Changes
 * to a body's make-up only set needsRebuild and structureDirty; FlushStructure later rebuilds the
 * marked bodies, so many changes cost one rebuild. Sync carries transform moves, and on request
 * field changes, into Bullet, bodies before colliders. Records live behind unique_ptr, so the raw
 * pointers held by maps, members and Bullet stay good when the vectors shift.
 */
#include "platform/physics/detail/PhysicsScene.h"

#include "platform/physics/detail/PhysicsSceneDetail.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace Ostrel::Platform {

using namespace PhysicsDetail;

namespace {

// Below this on any axis a shape counts as having no extent and none is built.
constexpr float MinScale = 1e-5f;

bool ScaleDiffers(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = glm::abs(a - b);
    // Relative to the larger scale plus a small absolute part, so rounding in a rotated hierarchy
    // does not force a rebuild. At scale 1 the limit is about 0.00001.
    const glm::vec3 limit = glm::max(glm::abs(a), glm::abs(b)) * 1e-5f + 1e-7f;
    return d.x > limit.x || d.y > limit.y || d.z > limit.z;
}

bool Degenerate(const glm::vec3& scale)
{
    return !IsFinite(scale) || std::abs(scale.x) < MinScale || std::abs(scale.y) < MinScale ||
           std::abs(scale.z) < MinScale;
}

Pose PoseOf(const Transform& transform) { return {transform.position(), transform.rotation()}; }

glm::mat4 MatrixOf(const Pose& pose)
{
    // Rotation applies first, then translation.
    return glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
}

// Bullet's damping is the share of speed lost per second, applied as (1 - d)^dt. A drag of D
// loses D * dt of the speed each step, so the two agree at the step length in use.
float DampingFor(float drag, float step)
{
    // Written so that NaN also lands here and gives no damping.
    if (!(drag > 0.0f) || !(step > 0.0f)) return 0.0f;
    // At drag 1 and a step of 0.02 s this is 1 - 1.02^-50, about 0.63; Bullet then keeps (1 -
    // 0.63)^0.02 of the speed in a step, which is 1 / 1.02 or about 0.98.
    return glm::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

// Works out the exact world-space shape for our own tests. It must use the same scale rules as
// BuildShape, or queries and triggers would disagree with the contacts Bullet finds. `pose`
// already has the shape's centre applied.
WorldShape PlaceShape(const ColliderShape& shape, const glm::vec3& scale, const Pose& pose,
                      const btCollisionShape* built)
{
    WorldShape w;
    w.kind = shape.kind;
    w.center = pose.position;
    w.axes = glm::mat3_cast(pose.rotation);
    // Mirroring does not change the size of a box, sphere or capsule, so the sign is dropped.
    const glm::vec3 s = glm::abs(scale);
    switch (shape.kind) {
    case ColliderShapeKind::Box:
        w.halfExtents = glm::abs(shape.size) * s * 0.5f;
        break;
    case ColliderShapeKind::Sphere:
        w.radius = shape.radius * std::max({s.x, s.y, s.z});
        break;
    case ColliderShapeKind::Capsule: {
        const int axis = glm::clamp(shape.direction, 0, 2);
        const float along = s[axis];
        // The two axes other than the capsule's own: for axis 1 these are 2 and 0. The larger one
        // scales the radius.
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        w.radius = shape.radius * across;
        // Half the distance between the cap centres. Height 2 and radius 0.5 at scale 1 give 0.5;
        // a capsule shorter than its own diameter gives 0 and acts as a sphere.
        const float half = std::max(0.0f, shape.height * along * 0.5f - w.radius);
        const glm::vec3 offset = w.axes[axis] * half;
        w.segmentA = pose.position - offset;
        w.segmentB = pose.position + offset;
        break;
    }
    case ColliderShapeKind::Mesh:
        // The pointer is borrowed from the record's btShape, so the placed shape has to be made
        // again whenever that one is rebuilt.
        w.mesh = static_cast<const btBvhTriangleMeshShape*>(built);
        break;
    }
    return w;
}

} // namespace

// Bullet works out contacts only where a dynamic body is involved; everything else (statics
// among themselves, kinematic bodies, triggers) is answered by our own exact tests, so those pairs
// never reach its narrowphase.
class PhysicsScene::PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        const ObjectKind a = KindOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectKind b = KindOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Two kinematic bodies, or a kinematic body and a static collider, stop here.
        if (a != ObjectKind::DynamicBody && b != ObjectKind::DynamicBody) return false;
        if (a == ObjectKind::Trigger || b == ObjectKind::Trigger) return false;
        // Both layers must accept each other; one side's mask alone is not enough.
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    }
};

PhysicsScene::PhysicsScene(Scene& scene, const ProjectSettings& settings) : scene(scene), settings(settings)
{
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<SceneBroadphase>(static_cast<int>(ObjectKind::DynamicBody));
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world holds plain pointers to the four parts above, which stay owned by this scene.
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         configuration.get());
    dynamics->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static and trigger objects keep their bounds until we move them.
    dynamics->setForceUpdateAllAabbs(false);
    filter = std::make_unique<PairFilter>();
    // The pair cache does not own the callback, so `filter` has to live as long as pairs are being
    // made.
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
}

PhysicsScene::~PhysicsScene()
{
    // Bullet's world walks its objects when it goes, so they leave it first.
    for (auto& b : bodies)
        if (b->inWorld) dynamics->removeRigidBody(b->body.get());
    // Compound children have no object of their own and have already left with their bodies.
    for (auto& c : colliders)
        if (c->ownObject) dynamics->removeCollisionObject(c->ownObject.get());
}

// ---- registration ------------------------------------------------------------------------------

void PhysicsScene::AddCollider(Collider& collider)
{
    // Allocated on its own because its address is handed out to the id map, the watchers, the
    // body's members and Bullet's user pointer.
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->handle = collider.GetHandle();
    record->object = &collider.sceneObject();
    record->transform = &collider.transform();
    record->id = nextColliderId++;
    ColliderRecord& r = *record;
    // The index this record is about to get. RecordOf uses it to find the record without a search.
    collider.record = static_cast<std::uint32_t>(colliders.size());
    colliders.push_back(std::move(record));
    // Runs parallel to `colliders`, index for index. It has to exist before Place, which fills in
    // the real values.
    placedFields.push_back({&collider, r.object, {}, 0, false, false});
    collidersById[r.id] = &r;
    Watch(*r.transform, &r, nullptr);
    Place(r);
}

void PhysicsScene::RemoveCollider(Collider& collider)
{
    ColliderRecord* r = RecordOf(collider);
    // A collider that was never registered, or is already gone, is left alone.
    if (!r) return;
    // Bullet and the body must let go of the shape before the record that owns it is destroyed
    // below.
    Unplace(*r);
    Unwatch(*r->transform, r, nullptr);
    triggers.Forget(r->id);
    collidersById.erase(r->id);
    const std::size_t index = collider.record;
    // Fills the gap with the last record to avoid shifting the rest. Removing index 1 of 4 moves
    // record 3 to slot 1 and tells its collider so; both arrays must move together.
    if (index + 1 != colliders.size()) {
        colliders[index] = std::move(colliders.back());
        colliders[index]->collider->record = static_cast<std::uint32_t>(index);
        placedFields[index] = placedFields.back();
    }
    colliders.pop_back();
    placedFields.pop_back();
    // Zero is also a valid index, but RecordOf compares the owner too, so this collider no longer
    // finds a record.
    collider.record = 0;
}

// Takes the collider out and puts it back, so fields, layer, owner, scale and pose are read afresh
// whatever has changed.
void PhysicsScene::RefreshCollider(Collider& collider)
{
    if (ColliderRecord* r = RecordOf(collider)) {
        Unplace(*r);
        Place(*r);
    }
}

void PhysicsScene::AddBody(Rigidbody& rigidbody)
{
    SceneObject& object = rigidbody.sceneObject();
    // The second component gets no record, so RecordOf returns null for it and the body operations
    // fall back to its resting values or do nothing.
    if (bodiesByObject.count(&object)) {
        Log::Warning(rigidbody.Path() + ": a second Rigidbody on one object takes no part in physics");
        return;
    }
    auto record = std::make_unique<BodyRecord>();
    record->rigidbody = &rigidbody;
    record->handle = rigidbody.GetHandle();
    record->object = &object;
    record->transform = &rigidbody.transform();
    // Starting both at the same pose keeps the first drawn frames from blending in from the
    // origin.
    record->current = record->previous = PoseOf(*record->transform);
    record->syncedVersion = record->transform->worldVersion();
    BodyRecord& b = *record;
    rigidbody.record = static_cast<std::uint32_t>(bodies.size());
    bodies.push_back(std::move(record));
    // Must be in the map before the loop below, since ResolveOwner finds owners through it.
    bodiesByObject[&object] = &b;
    Watch(*b.transform, nullptr, &b);
    // No Bullet body exists yet; the next FlushStructure creates it, by which time further
    // colliders may have joined.
    b.needsRebuild = true;
    structureDirty = true;
    // Colliders already in the world below this object now move with it.
    for (Collider* c : object.GetComponentsInChildren<Collider>(true)) {
        ColliderRecord* r = RecordOf(*c);
        // A collider under a nearer Rigidbody still resolves to that one and is left in place.
        if (r && ResolveOwner(*r) != r->body) {
            Unplace(*r);
            Place(*r);
        }
    }
}

void PhysicsScene::RemoveBody(Rigidbody& rigidbody)
{
    BodyRecord* b = RecordOf(rigidbody);
    if (!b) return;
    if (b->body) {
        // Kept in radians and world units as Bullet has them, so enabling the component again
        // resumes at the same speed. A body that was never built keeps the resting speeds it
        // already has.
        rigidbody.restingVelocity = ToGlm(b->body->getLinearVelocity());
        rigidbody.restingAngularVelocity = ToGlm(b->body->getAngularVelocity());
    }
    RemoveBodyFromWorld(*b);
    // A copy, because Unplace erases each collider from the body's own list while this loop runs.
    const std::vector<ColliderRecord*> members = b->members;
    for (ColliderRecord* m : members) Unplace(*m);
    Unwatch(*b->transform, nullptr, b);
    // Has to go before the colliders are placed again, or ResolveOwner would hand them back to
    // this body.
    bodiesByObject.erase(b->object);
    const std::size_t index = rigidbody.record;
    if (index + 1 != bodies.size()) {
        bodies[index] = std::move(bodies.back());
        bodies[index]->rigidbody->record = static_cast<std::uint32_t>(index);
    }
    // Destroys the record, so `b` must not be used from here on. The collider records in `members`
    // are owned elsewhere and remain valid.
    bodies.pop_back();
    rigidbody.record = 0;
    // They fall back to the next body up the tree, or become static.
    for (ColliderRecord* m : members) Place(*m);
}

ColliderRecord* PhysicsScene::RecordOf(const Collider& collider) const
{
    const std::size_t index = collider.record;
    // The owner check matters: an unregistered component holds index 0, which may belong to
    // another collider.
    if (index < colliders.size() && colliders[index]->collider == &collider) return colliders[index].get();
    return nullptr;
}

BodyRecord* PhysicsScene::RecordOf(const Rigidbody& body) const
{
    const std::size_t index = body.record;
    if (index < bodies.size() && bodies[index]->rigidbody == &body) return bodies[index].get();
    return nullptr;
}

BodyRecord* PhysicsScene::ResolveOwner(const ColliderRecord& record) const
{
    if (bodiesByObject.empty()) return nullptr;
    // Starts at the collider's own object and climbs, so the nearest Rigidbody wins, one on the
    // same object first.
    for (const SceneObject* o = record.object; o; o = o->parent()) {
        auto it = bodiesByObject.find(o);
        if (it != bodiesByObject.end()) return it->second;
    }
    return nullptr;
}

// ---- placement ---------------------------------------------------------------------------------

void PhysicsScene::BuildShape(ColliderRecord& r, const glm::vec3& scale)
{
    // The order follows who points at whom: the shape reads the mesh arrays, and those read the
    // two vectors.
    r.btShape.reset();
    r.meshArrays.reset();
    r.meshVertices.clear();
    r.meshIndices.clear();
    // Recorded even when no shape results.
    r.builtScale = scale;
    r.usable = false;
    const std::string problem = r.collider->ShapeProblem();
    // A mesh collider added by code has no triangles until they are given: inert, not an error.
    const bool waitingForMesh = r.shape.kind == ColliderShapeKind::Mesh && r.shape.indexCount == 0;
    // Any problem leaves the collider without a shape and unusable. The warning comes once and is
    // armed again when the fields become good.
    if (!problem.empty()) {
        if (!r.warnedShape && !waitingForMesh) {
            Log::Warning(r.collider->Path() + ": " + problem + "; the collider takes no part in physics until fixed");
            r.warnedShape = true;
        }
        return;
    }
    r.warnedShape = false;
    // A transform scaled to nothing (a node shrinking away) is not an error: it just has no shape.
    if (Degenerate(scale)) return;
    const glm::vec3 s = glm::abs(scale);
    const ColliderShape& shape = r.shape;
    switch (shape.kind) {
    case ColliderShapeKind::Box:
        r.btShape = std::make_unique<btBoxShape>(ToBullet(shape.size * s * 0.5f));
        break;
    case ColliderShapeKind::Sphere:
        r.btShape = std::make_unique<btSphereShape>(shape.radius * std::max({s.x, s.y, s.z}));
        break;
    case ColliderShapeKind::Capsule: {
        const int axis = glm::clamp(shape.direction, 0, 2);
        const float radius = shape.radius * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        // Bullet wants the length between the cap centres, not the full height: height 2 and
        // radius 0.5 leave a cylinder of 1.
        const float cylinder = std::max(0.0f, shape.height * s[axis] - 2.0f * radius);
        if (axis == 0) {
            r.btShape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        } else if (axis == 1) {
            r.btShape = std::make_unique<btCapsuleShape>(radius, cylinder);
        } else {
            r.btShape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        }
        break;
    }
    case ColliderShapeKind::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(*r.collider);
        r.meshVertices.reserve(mesh.vertices.size() * 3);
        for (const glm::vec3& v : mesh.vertices) {
            // The signed scale keeps a mirrored mesh where it is drawn.
            const glm::vec3 p = v * scale;
            // The scale is baked into the vertices here because Bullet's transform carries none.
            r.meshVertices.insert(r.meshVertices.end(), {p.x, p.y, p.z});
        }
        r.meshIndices = mesh.triangles;
        // Bullet reads the vectors in place through these pointers, so neither may be resized
        // while the shape exists. The strides step over three indices and three coordinates.
        r.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(mesh.vertices.size()), r.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        r.btShape = std::make_unique<btBvhTriangleMeshShape>(r.meshArrays.get(), true);
        break;
    }
    }
    r.usable = true;
}

// Reads the collider as it is now and enters it into the world. The record must be unplaced
// beforehand, otherwise it would be listed twice in its body's members. If the shape or pose is no
// good, the placement stays None and the collider waits for a move or a field change.
void PhysicsScene::Place(ColliderRecord& r)
{
    r.shape = r.collider->Shape();
    r.trigger = r.collider->isTrigger;
    r.layer = r.object->layer();
    // The copy that Sync compares with the live fields to notice edits.
    PlacedFields& placed = placedFields[r.collider->record];
    placed.shape = r.shape;
    placed.trigger = r.trigger;
    placed.layer = r.layer;
    r.body = ResolveOwner(r);
    // Joins before the shape is checked, so triggers, meshes and unusable colliders are members as
    // well.
    if (r.body) r.body->members.push_back(&r);
    // Set before the early returns, so a collider that fails is not tried again on every sync,
    // only after its transform has moved or its fields have changed.
    r.syncedVersion = r.transform->worldVersion();
    const glm::vec3 scale = r.transform->lossyScale();
    BuildShape(r, scale);
    if (!r.usable) return;

    const Pose origin = PoseOf(*r.transform);
    // The centre is a local point, so it takes scale and rotation on the way. A centre of (0, 1,
    // 0) at scale 2 on an unrotated object at (5, 0, 0) lands at (5, 2, 0).
    r.pose = {origin.position + origin.rotation * (r.shape.center * scale), origin.rotation};
    if (!IsFinite(r.pose)) {
        if (!r.warnedPose) {
            Log::Warning(r.collider->Path() + ": its transform is not a finite pose; the collider is left out until it is");
            r.warnedPose = true;
        }
        r.usable = false;
        return;
    }
    r.warnedPose = false;
    r.world = PlaceShape(r.shape, scale, r.pose, r.btShape.get());
    r.bounds = BoundsOf(r.world);

    // A trigger or a mesh under a body still gets an object of its own. It follows the body
    // through its transform and adds nothing to the body's compound.
    const bool child = r.body && !r.trigger && r.shape.kind != ColliderShapeKind::Mesh;
    if (child) {
        r.placement = Placement::Child;
        r.childIndex = -1;
        // The compound lacks this shape until the rebuild, so the body stays out of the world
        // meanwhile.
        RemoveBodyFromWorld(*r.body);
        r.body->needsRebuild = true;
        structureDirty = true;
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(r.btShape.get());
    object->setWorldTransform(ToBullet(r.pose));
    // Leads from a Bullet object back to its record; the user index set below tells which kind of
    // object it is.
    object->setUserPointer(&r);
    const ObjectKind kind = r.trigger ? ObjectKind::Trigger : ObjectKind::StaticCollider;
    object->setUserIndex(static_cast<int>(kind));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setActivationState(ISLAND_SLEEPING);
    const int group = static_cast<int>(LayerBit(r.layer));
    // The mask keeps the index within 0 to 31.
    const int mask = static_cast<int>(settings.collisionMask[static_cast<std::size_t>(r.layer & 31)]);
    dynamics->addCollisionObject(object.get(), group, mask);
    // Bullet holds the same address; moving the unique_ptr does not move the object.
    r.ownObject = std::move(object);
    r.placement = Placement::Own;
    if (r.trigger) ownTriggers.push_back(&r);
    // A new solid may touch sleeping bodies, which would not react until woken.
    if (!r.trigger) WakeBodiesNear(r.bounds);
}

// Takes the collider out of Bullet and off its body, leaving the record ready for Place. The
// Bullet shape itself is kept, so every pointer to it must be gone from the world and the
// compound.
void PhysicsScene::Unplace(ColliderRecord& r)
{
    if (r.placement == Placement::Own && r.trigger) std::erase(ownTriggers, &r);
    if (r.placement == Placement::Own && r.ownObject) {
        // The world has to release the object before it is freed.
        dynamics->removeCollisionObject(r.ownObject.get());
        r.ownObject.reset();
        // Something resting on a collider that vanished must fall.
        if (!r.trigger) WakeBodiesNear(r.bounds);
    } else if (r.placement == Placement::Child && r.body) {
        BodyRecord& b = *r.body;
        RemoveBodyFromWorld(b);
        // The index is -1 while the body has not been rebuilt since this collider joined; then
        // there is no child to remove.
        if (r.childIndex >= 0 && b.compound && r.childIndex < b.compound->getNumChildShapes()) {
            // The compound keeps a pointer to this record's shape: take it out before anything else.
            const int index = r.childIndex;
            b.compound->removeChildShapeByIndex(index); // moves the last child into the slot
            // Mirrors Bullet's swap so that solids[i] still stands for child i. Taking 1 out of 0
            // to 3 puts child 3 in slot 1 and gives it childIndex 1.
            b.solids[static_cast<std::size_t>(index)] = b.solids.back();
            b.solids[static_cast<std::size_t>(index)]->childIndex = index;
            b.solids.pop_back();
        }
        b.needsRebuild = true;
        structureDirty = true;
    }
    // Done last because the branch above still needs the body.
    if (r.body) std::erase(r.body->members, &r);
    r.body = nullptr;
    r.placement = Placement::None;
    r.childIndex = -1;
    r.usable = false;
}

// The cheap path for a collider that only moved or turned: the shape is reused and just its pose,
// placed shape and bounds are renewed. Changes of scale, fields or owner must go through Unplace
// and Place.
void PhysicsScene::UpdatePlacedPose(ColliderRecord& r)
{
    r.syncedVersion = r.transform->worldVersion();
    if (r.placement == Placement::None) return;
    const Pose origin = PoseOf(*r.transform);
    const Pose pose{origin.position + origin.rotation * (r.shape.center * r.builtScale), origin.rotation};
    if (!IsFinite(pose)) {
        if (!r.warnedPose) {
            Log::Warning(r.collider->Path() + ": its transform is not a finite pose; the collider is left out until it is");
            r.warnedPose = true;
        }
        // Remembered here because Unplace clears r.body.
        BodyRecord* body = r.body;
        Unplace(r);
        // Keep it a member of its body so the body can take it back when the pose is fixed.
        if (body) {
            r.body = body;
            body->members.push_back(&r);
        }
        return;
    }
    // The old bounds are needed after the move, to wake bodies that were resting on the collider
    // where it used to be.
    const Aabb before = r.bounds;
    r.pose = pose;
    r.world = PlaceShape(r.shape, r.builtScale, r.pose, r.btShape.get());
    r.bounds = BoundsOf(r.world);
    if (r.placement == Placement::Own) {
        r.ownObject->setWorldTransform(ToBullet(r.pose));
        // The world does not refresh the bounds of resting objects by itself, so a moved static or
        // trigger would otherwise be found at its old place.
        dynamics->updateSingleAabb(r.ownObject.get());
        if (!r.trigger) {
            WakeBodiesNear(before);
            WakeBodiesNear(r.bounds);
        }
    } else if (r.placement == Placement::Child && r.childIndex >= 0 && r.body && r.body->body) {
        BodyRecord& b = *r.body;
        // The world pose seen from the body: a shape at (5, 2, 0) on an unrotated body at (5, 0,
        // 0) gets (0, 2, 0). The body's own transform must already be up to date, which is why
        // Sync handles bodies first.
        const btTransform local = b.body->getWorldTransform().inverse() * ToBullet(r.pose);
        b.compound->updateChildTransform(r.childIndex, local, true);
        if (b.inWorld) dynamics->updateSingleAabb(b.body.get());
    }
}

// Takes the body out but keeps the btRigidBody, so its velocity survives until RebuildBody adds it
// again. Does nothing when the body is already out.
void PhysicsScene::RemoveBodyFromWorld(BodyRecord& b)
{
    if (!b.inWorld) return;
    dynamics->removeRigidBody(b.body.get());
    b.inWorld = false;
    b.needsRebuild = true;
    structureDirty = true;
}

// Brings the Bullet body into line with the component's fields and its current set of child
// colliders, then adds it to the world. Leaving and joining again makes the new layer, mask and
// mass type take effect in Bullet's own lists.
void PhysicsScene::RebuildBody(BodyRecord& b)
{
    RemoveBodyFromWorld(b);
    Rigidbody& rb = *b.rigidbody;
    b.kinematic = rb.isKinematic;
    b.useGravity = rb.useGravity;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.constraints = rb.constraints;
    b.layer = b.object->layer();
    // A bad mass leaves the last good one in use, and the warning is given once until the mass is
    // good again.
    if (std::isfinite(rb.mass) && rb.mass > 0.0f) {
        b.mass = rb.mass;
        b.warnedMass = false;
    } else if (!b.warnedMass) {
        Log::Warning(rb.Path() + ": mass " + std::to_string(rb.mass) + " is not above 0; keeping " +
                     std::to_string(b.mass));
        b.warnedMass = true;
    }

    Pose pose = PoseOf(*b.transform);
    // Falls back to the last known pose, since a NaN would spread through the simulation.
    if (!IsFinite(pose)) pose = b.current;
    const btTransform bodyTransform = ToBullet(pose);
    const btTransform inverse = bodyTransform.inverse();

    auto compound = std::make_unique<btCompoundShape>(false);
    b.solids.clear();
    for (ColliderRecord* m : b.members) {
        // Skips triggers, meshes and colliders without a usable shape, which are members but not
        // part of the solid body.
        if (m->placement != Placement::Child || !m->btShape) continue;
        // The member's transform may have moved since it was last synced; its offset from the body
        // must come from the same moment as the body's pose.
        const Pose origin = PoseOf(*m->transform);
        const Pose placed{origin.position + origin.rotation * (m->shape.center * m->builtScale), origin.rotation};
        if (IsFinite(placed)) {
            m->pose = placed;
            m->world = PlaceShape(m->shape, m->builtScale, m->pose, m->btShape.get());
            m->bounds = BoundsOf(m->world);
            m->syncedVersion = m->transform->worldVersion();
        }
        compound->addChildShape(inverse * ToBullet(m->pose), m->btShape.get());
        // Must equal the child's position in the compound; Unplace and UpdatePlacedPose address
        // the child by it.
        m->childIndex = static_cast<int>(b.solids.size());
        b.solids.push_back(m);
    }

    btVector3 inertia(0.0f, 0.0f, 0.0f);
    // Bullet takes a mass of zero as immovable, which is how a kinematic body pushes without being
    // pushed.
    const float mass = b.kinematic ? 0.0f : b.mass;
    if (!b.kinematic) {
        if (b.solids.empty()) {
            // There is no shape to derive inertia from, and Bullet reads zero inertia as unable to
            // turn. A mass of 2 gets 0.2 about each axis.
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        } else {
            compound->calculateLocalInertia(mass, inertia);
        }
    }
    const bool fresh = !b.body;
    if (fresh) {
        // Without a motion state, poses are set on and read from the body directly.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(compound.get());
        b.body->setMassProps(mass, inertia);
    }
    // Frees the previous compound, which is possible only now that the body points at the new one.
    b.compound = std::move(compound);
    btRigidBody& body = *b.body;
    body.setWorldTransform(bodyTransform);
    body.setInterpolationWorldTransform(bodyTransform);
    // The world-space inertia depends on the rotation set just above.
    body.updateInertiaTensor();

    // Bullet marks a body of zero mass as static, so that flag is cleared before the kinematic one
    // is set.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setUserIndex(static_cast<int>(b.kinematic ? ObjectKind::KinematicBody : ObjectKind::DynamicBody));
    if (b.useGravity && !b.kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        // The flag keeps Bullet from giving the body the world's gravity when it is added or when
        // gravity changes; the line after it drops any gravity left from before.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    const RigidbodyConstraints& c = b.constraints;
    // Bullet multiplies velocity changes by these factors, so 0 freezes a world axis and 1 leaves
    // it free.
    body.setLinearFactor(btVector3(c.freezePositionX ? 0.0f : 1.0f, c.freezePositionY ? 0.0f : 1.0f,
                                   c.freezePositionZ ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3(c.freezeRotationX ? 0.0f : 1.0f, c.freezeRotationY ? 0.0f : 1.0f,
                                    c.freezeRotationZ ? 0.0f : 1.0f));
    // The conversion depends on the step length, so the result matches the drag for steps as long
    // as lastStep.
    body.setDamping(DampingFor(std::max(0.0f, b.drag), lastStep), DampingFor(std::max(0.0f, b.angularDrag), lastStep));
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        // A sleeping kinematic body would stop pushing what it touches.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (fresh) {
            // Only a newly made body takes the resting speeds; one that is being rebuilt still
            // carries its own. Frozen axes are zeroed.
            body.setLinearVelocity(ToBullet(rb.restingVelocity) * body.getLinearFactor());
            body.setAngularVelocity(ToBullet(rb.restingAngularVelocity) * body.getAngularFactor());
        }
        // Forced, because a plain change of state does not override the DISABLE_DEACTIVATION left
        // from a kinematic spell.
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
        // Small fast pieces (debris, resource chunks) must not tunnel through the ground.
        if (!b.solids.empty()) {
            btVector3 lo;
            btVector3 hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 extent = (hi - lo) * 0.5f;
            const float smallest = std::max(0.01f, std::min({extent.x(), extent.y(), extent.z()}));
            // With a smallest half extent of 0.1, a body that moves more than 0.1 in one step is
            // swept with a sphere of radius 0.08. The floor of 0.01 keeps the threshold above
            // zero, which would switch the sweep off.
            body.setCcdMotionThreshold(smallest);
            body.setCcdSweptSphereRadius(smallest * 0.8f);
        }
    }
    const int group = static_cast<int>(LayerBit(b.layer));
    const int mask = static_cast<int>(settings.collisionMask[static_cast<std::size_t>(b.layer & 31)]);
    dynamics->addRigidBody(&body, group, mask);
    if (b.useGravity && !b.kinematic) body.setGravity(dynamics->getGravity());
    b.inWorld = true;
    b.needsRebuild = false;
    // `previous` is left alone, so a rebuild between steps does not cut off the blend that is
    // being drawn.
    b.current = pose;
    b.syncedVersion = b.transform->worldVersion();
}

// Wakes dynamic bodies whose bounds come within 0.05 of the area. Bullet lets a resting body sleep
// and would not notice that a static collider beside it appeared, moved or went away.
void PhysicsScene::WakeBodiesNear(const Aabb& bounds)
{
    if (bodies.empty()) return;
    // A scene holds a handful of bodies and hundreds of colliders that may move every frame: a
    // look at each body is then cheaper than a broadphase walk, whose cost grows with the
    // colliders crowding round the moved one (a pack of walking creatures). The test is the one
    // the walk makes, against the body's bounds as the broadphase keeps them (with its margin).
    constexpr std::size_t FewBodies = 32;
    if (bodies.size() <= FewBodies) {
        const btDbvtVolume area = btDbvtVolume::FromMM(ToBullet(bounds.min - glm::vec3(0.05f)),
                                                       ToBullet(bounds.max + glm::vec3(0.05f)));
        for (const auto& b : bodies) {
            if (!b->inWorld || b->kinematic || !b->body) continue;
            // The cast relies on the broadphase handing out btDbvtProxy objects.
            const auto* proxy = static_cast<const btDbvtProxy*>(b->body->getBroadphaseHandle());
            if (proxy && proxy->leaf && Intersect(proxy->leaf->volume, area)) b->body->activate(true);
        }
        return;
    }
    // A member buffer is reused so that frequent calls do not allocate each time.
    std::vector<const btCollisionObject*>& found = candidates;
    found.clear();
    CandidateCollector collector(found);
    broadphase->aabbTest(ToBullet(bounds.min - glm::vec3(0.05f)), ToBullet(bounds.max + glm::vec3(0.05f)), collector);
    for (const btCollisionObject* o : found)
        if (KindOf(o) == ObjectKind::DynamicBody) const_cast<btCollisionObject*>(o)->activate(true);
}

// ---- sync --------------------------------------------------------------------------------------

void PhysicsScene::FlushStructure()
{
    if (!structureDirty) return;
    // Cleared before the loop, since a change made while rebuilding may raise it again.
    structureDirty = false;
    for (auto& b : bodies)
        if (b->needsRebuild) RebuildBody(*b);
}

// Brings Bullet up to date with the scene. With checkFields it also compares the public fields of
// bodies and colliders; without it only transform moves are picked up, which keeps the call cheap
// enough for queries between steps.
void PhysicsScene::Sync(bool checkFields)
{
    FlushStructure();
    moved.clear();
    watch.TakeMoved(moved);
    // Between steps nothing but transforms can move a collider, and usually none has.
    if (!checkFields && moved.empty()) return;
    for (auto& b : bodies) {
        if (checkFields) CheckBodyFields(*b);
        // Before any collider, because a child's offset is worked out from its body's transform.
        SyncBody(*b);
    }
    movedColliders.clear();
    for (Transform* t : moved)
        if (const auto it = watchers.find(t); it != watchers.end())
            for (ColliderRecord* r : it->second.colliders) {
                // Marked here so the pass over the fields deals with a move and a field change in
                // a single visit.
                placedFields[r->collider->record].moved = true;
                movedColliders.push_back(r);
            }
    if (checkFields) {
        // Fields are public and may change without a word, so a step looks at every collider's.
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            const PlacedFields& f = placedFields[i];
            // The virtual Shape call comes last and is skipped when a cheaper comparison has
            // already found a change.
            const bool changed = f.collider->isTrigger != f.trigger || f.object->layer() != f.layer || !(f.collider->Shape() == f.shape);
            if (changed || f.moved) SyncCollider(*colliders[i], changed);
        }
    } else {
        // In the order of the records, as a walk over all of them would go: Bullet's broadphase,
        // and so the simulation, depends on the order colliders are placed and moved in.
        std::sort(movedColliders.begin(), movedColliders.end(),
                  [](const ColliderRecord* a, const ColliderRecord* b) { return a->collider->record < b->collider->record; });
        for (ColliderRecord* r : movedColliders) SyncCollider(*r, false);
    }
    // Rebuilds the bodies marked by the checks above or by colliders that were placed again.
    FlushStructure();
}

void PhysicsScene::CheckBodyFields(BodyRecord& b)
{
    const Rigidbody& rb = *b.rigidbody;
    // A bad mass counts as a change only until it has been warned about. Setting -1 causes one
    // rebuild, which warns and keeps the old mass; after that the field is ignored until it holds
    // a usable value.
    const bool changed = rb.isKinematic != b.kinematic || rb.useGravity != b.useGravity || rb.drag != b.drag ||
                         rb.angularDrag != b.angularDrag || !(rb.constraints == b.constraints) ||
                         b.object->layer() != b.layer ||
                         (rb.mass != b.mass && ((std::isfinite(rb.mass) && rb.mass > 0.0f) || !b.warnedMass));
    if (changed) {
        // Rebuilt at the end of the sync, once the colliders' poses are current.
        b.needsRebuild = true;
        structureDirty = true;
    }
}

void PhysicsScene::SyncBody(BodyRecord& b)
{
    const std::uint64_t version = b.transform->worldVersion();
    // An unchanged version means the transform still has the pose that was last exchanged with the
    // body.
    if (version == b.syncedVersion) return;
    // Taken over even for a bad pose, so that pose is looked at once and not on every sync.
    b.syncedVersion = version;
    const Pose pose = PoseOf(*b.transform);
    if (!IsFinite(pose)) {
        if (!b.warnedPose) {
            Log::Warning(b.rigidbody->Path() + ": its transform is not a finite pose; the body stays where it was");
            b.warnedPose = true;
        }
        return;
    }
    b.warnedPose = false;
    // Moved by gameplay: a teleport. It carries no speed and draws no blend from the old place.
    b.current = b.previous = pose;
    // Not built yet: RebuildBody will read the transform itself.
    if (!b.body) return;
    const btTransform t = ToBullet(pose);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    if (!b.kinematic) b.body->activate(true);
    if (b.inWorld) dynamics->updateSingleAabb(b.body.get());
}

void PhysicsScene::SyncCollider(ColliderRecord& r, bool fieldsChanged)
{
    // Cleared whatever happens next, so a later sync does not handle the same move again.
    const bool moved = std::exchange(placedFields[r.collider->record].moved, false);
    // A rebuild of the body may already have synced this collider, in which case the versions
    // match and nothing is left to do.
    const bool newPose = moved && r.transform->worldVersion() != r.syncedVersion;
    // The full path is needed when the cheap one cannot be right: an unplaced collider may have
    // become usable, a new parent may mean another body, and a new scale needs a new shape.
    if (fieldsChanged || (newPose && (r.placement == Placement::None || ResolveOwner(r) != r.body ||
                                      ScaleDiffers(r.transform->lossyScale(), r.builtScale)))) {
        Unplace(r);
        Place(r);
    } else if (newPose) {
        UpdatePlacedPose(r);
    }
}

void PhysicsScene::Watch(Transform& transform, ColliderRecord* collider, BodyRecord* body)
{
    // One transform can carry several colliders and a body, so they share an entry.
    Watchers& entry = watchers[&transform];
    if (collider) entry.colliders.push_back(collider);
    if (body) entry.body = body;
    watch.Add(transform);
}

void PhysicsScene::Unwatch(Transform& transform, ColliderRecord* collider, BodyRecord* body)
{
    const auto it = watchers.find(&transform);
    if (it == watchers.end()) return;
    if (collider) std::erase(it->second.colliders, collider);
    if (body && it->second.body == body) it->second.body = nullptr;
    // The transform stays watched until its last collider and its body have gone.
    if (it->second.colliders.empty() && !it->second.body) {
        watchers.erase(it);
        watch.Remove(transform);
    }
}

// ---- body operations ---------------------------------------------------------------------------

btRigidBody* PhysicsScene::LiveBody(const Rigidbody& rigidbody)
{
    // Builds pending bodies first, so a force or velocity given right after the component was
    // enabled reaches a real Bullet body. Null means there is no record or the body is out of the
    // world.
    FlushStructure();
    BodyRecord* b = RecordOf(rigidbody);
    return b && b->inWorld ? b->body.get() : nullptr;
}

glm::vec3 PhysicsScene::Velocity(const Rigidbody& rigidbody)
{
    if (btRigidBody* body = LiveBody(rigidbody)) return ToGlm(body->getLinearVelocity());
    return rigidbody.restingVelocity;
}

void PhysicsScene::SetVelocity(Rigidbody& rigidbody, const glm::vec3& value)
{
    btRigidBody* body = LiveBody(rigidbody);
    if (!body) {
        // With no live body the value waits here until one is first built.
        rigidbody.restingVelocity = value;
        return;
    }
    if (body->isKinematicObject()) return;
    // The factor drops frozen axes: (1, 2, 3) with Y frozen becomes (1, 0, 3).
    body->setLinearVelocity(ToBullet(value) * body->getLinearFactor());
    // Setting zero does not wake a sleeping body.
    if (glm::dot(value, value) > 0.0f) body->activate(true);
}

glm::vec3 PhysicsScene::AngularVelocity(const Rigidbody& rigidbody)
{
    if (btRigidBody* body = LiveBody(rigidbody)) return ToGlm(body->getAngularVelocity());
    return rigidbody.restingAngularVelocity;
}

void PhysicsScene::SetAngularVelocity(Rigidbody& rigidbody, const glm::vec3& radiansPerSecond)
{
    btRigidBody* body = LiveBody(rigidbody);
    if (!body) {
        rigidbody.restingAngularVelocity = radiansPerSecond;
        return;
    }
    if (body->isKinematicObject()) return;
    body->setAngularVelocity(ToBullet(radiansPerSecond) * body->getAngularFactor());
    if (glm::dot(radiansPerSecond, radiansPerSecond) > 0.0f) body->activate(true);
}

void PhysicsScene::MovePosition(Rigidbody& rigidbody, const glm::vec3& target)
{
    // Only stored on the record, so the request also holds for a body that is not built yet.
    if (BodyRecord* b = RecordOf(rigidbody)) b->movePosition = target;
}

void PhysicsScene::MoveRotation(Rigidbody& rigidbody, const glm::quat& target)
{
    if (BodyRecord* b = RecordOf(rigidbody)) b->moveRotation = glm::normalize(target);
}

void PhysicsScene::AddForce(Rigidbody& rigidbody, const glm::vec3& force, bool impulse)
{
    btRigidBody* body = LiveBody(rigidbody);
    if (!body || body->isKinematicObject()) return;
    if (impulse) {
        // An impulse changes the velocity at once, while a force is summed up and takes effect in
        // the next step.
        body->applyCentralImpulse(ToBullet(force));
    } else {
        body->applyCentralForce(ToBullet(force));
    }
    // A sleeping body would not be moved by the force.
    body->activate(true);
}

void PhysicsScene::AddTorque(Rigidbody& rigidbody, const glm::vec3& torque, bool impulse)
{
    btRigidBody* body = LiveBody(rigidbody);
    if (!body || body->isKinematicObject()) return;
    if (impulse) {
        body->applyTorqueImpulse(ToBullet(torque));
    } else {
        body->applyTorque(ToBullet(torque));
    }
    body->activate(true);
}

bool PhysicsScene::IsSleeping(const Rigidbody& rigidbody)
{
    btRigidBody* body = LiveBody(rigidbody);
    // Kinematic bodies, and components without a live body, never count as sleeping.
    return body && !body->isKinematicObject() && !body->isActive();
}

void PhysicsScene::WakeUp(Rigidbody& rigidbody)
{
    if (btRigidBody* body = LiveBody(rigidbody)) body->activate(true);
}

Pose PhysicsScene::InterpolatedPose(const Rigidbody& rigidbody, float blend) const
{
    const BodyRecord* b = RecordOf(rigidbody);
    // Moved by gameplay since the last step: that pose is the truth and there is nothing to blend.
    if (!b || !rigidbody.interpolate || b->transform->worldVersion() != b->syncedVersion) {
        return PoseOf(rigidbody.transform());
    }
    const float t = glm::clamp(blend, 0.0f, 1.0f);
    // A blend of 0 gives the step before last and 1 the latest: between x = 0 and x = 4, a blend
    // of 0.25 draws at x = 1.
    return {glm::mix(b->previous.position, b->current.position, t), glm::slerp(b->previous.rotation, b->current.rotation, t)};
}

glm::mat4 PhysicsScene::RenderMatrix(const Transform& transform, float blend) const
{
    for (const SceneObject* o = &transform.sceneObject(); o; o = o->parent()) {
        auto it = bodiesByObject.find(o);
        if (it == bodiesByObject.end()) continue;
        const BodyRecord& b = *it->second;
        // The nearest body decides alone. If it does not interpolate, bodies further up are not
        // considered.
        if (!b.rigidbody->interpolate) break;
        const Pose drawn = InterpolatedPose(*b.rigidbody, blend);
        const Pose truth = PoseOf(*b.transform);
        // Takes the transform into the body's true frame and out again at the drawn one. With the
        // body truly at x = 10 but drawn at 9.5, a child at 12 is drawn at 11.5. The child's own
        // scale stays in its matrix.
        return MatrixOf(drawn) * glm::inverse(MatrixOf(truth)) * transform.localToWorldMatrix();
    }
    return transform.localToWorldMatrix();
}

Rigidbody* PhysicsScene::AttachedBody(const Collider& collider) const
{
    const ColliderRecord* r = RecordOf(collider);
    return r && r->body ? r->body->rigidbody : nullptr;
}

bool PhysicsScene::IsInWorld(const Collider& collider) const
{
    const ColliderRecord* r = RecordOf(collider);
    // True as well for a child whose body is still waiting for its rebuild.
    return r && r->usable && r->placement != Placement::None;
}

glm::vec3 PhysicsScene::Gravity() const { return ToGlm(dynamics->getGravity()); }

void PhysicsScene::SetGravity(const glm::vec3& value)
{
    // Bullet passes the new value only to bodies that are awake; the loop below reaches the
    // sleeping ones and wakes them, so they respond to the change.
    dynamics->setGravity(ToBullet(value));
    for (auto& b : bodies) {
        if (!b->body || b->kinematic || !b->useGravity) continue;
        b->body->setGravity(ToBullet(value));
        b->body->activate(true);
    }
}

} // namespace Ostrel::Platform
