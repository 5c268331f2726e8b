/*
 * Gathers the collision objects near a box or along a ray from the broadphase, then hands the
 * collider records behind them to a caller's function. Both walks fill the scene's shared
 * candidates list first and read it afterwards, so the function runs once the tree walk is over.
 * The user index of an object tells which record type its user pointer holds. The finds are
 * coarse, and the caller must still test the exact shape.
 */
#pragma once

// Private to the physics source files: the broadphase walks shared by triggers and queries.

#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/PhysicsScene.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

namespace PhysicsDetail {

// Masking to the low five bits keeps the shift defined for layers outside 0 to 31: layer 33 gives
// the bit of layer 1.
inline std::uint32_t LayerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

inline ObjectKind KindOf(const btCollisionObject* object) { return static_cast<ObjectKind>(object->getUserIndex()); }

struct CandidateCollector final : btBroadphaseAabbCallback {
    explicit CandidateCollector(std::vector<const btCollisionObject*>& out) : out(out) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

struct RayCollector final : btBroadphaseRayCallback {
    RayCollector(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& out) : out(out)
    {
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i) {
            // A zero component would divide by zero, so a huge value stands in for the inverse.
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The direction is normalized by now, so this is the segment's length: from (0,0,0) to
        // (3,0,4) it is 5.
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

} // namespace PhysicsDetail

template <class Consider>
void PhysicsScene::ForEachCandidate(const Aabb& bounds, Consider&& consider)
{
    // The function passed in must not start another walk on this scene: that would clear the list
    // while the loop below reads it.
    candidates.clear();
    PhysicsDetail::CandidateCollector collector(candidates);
    broadphase->aabbTest(ToBullet(bounds.min), ToBullet(bounds.max), collector);
    for (const btCollisionObject* o : candidates) {
        const ObjectKind kind = PhysicsDetail::KindOf(o);
        if (kind == ObjectKind::StaticCollider || kind == ObjectKind::Trigger) {
            consider(*static_cast<const ColliderRecord*>(o->getUserPointer()));
        } else if (kind == ObjectKind::KinematicBody || kind == ObjectKind::DynamicBody) {
            // A body's user pointer holds a BodyRecord, so one find may yield several colliders,
            // some with bounds outside the box.
            for (const ColliderRecord* s : static_cast<const BodyRecord*>(o->getUserPointer())->solids) consider(*s);
        }
    }
}

template <class Test>
void PhysicsScene::ForEachRayCandidate(const glm::vec3& origin, const glm::vec3& end, Test&& test)
{
    candidates.clear();
    PhysicsDetail::RayCollector collector(ToBullet(origin), ToBullet(end), candidates);
    broadphase->rayTest(ToBullet(origin), ToBullet(end), collector);
    for (const btCollisionObject* o : candidates) {
        const ObjectKind kind = PhysicsDetail::KindOf(o);
        if (kind == ObjectKind::StaticCollider || kind == ObjectKind::Trigger) {
            test(*static_cast<const ColliderRecord*>(o->getUserPointer()));
        } else if (kind == ObjectKind::KinematicBody || kind == ObjectKind::DynamicBody) {
            for (const ColliderRecord* s : static_cast<const BodyRecord*>(o->getUserPointer())->solids) test(*s);
        }
    }
}

} // namespace Ostrel::Platform
