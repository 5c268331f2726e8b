#pragma once

// Private to physics: the broadphase of a PhysicsScene.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace Ostrel::Platform {

// Bullet's tree broadphase, which leaves out the search for new pairs where it could change
// nothing.
//
// Each time a proxy's bounds leave their margin, Bullet walks both trees for everything they
// overlap and offers each find to the pair filter, which keeps only pairs with a dynamic body in
// them. A pack of creatures, each with a capsule and a weapon box moving every frame, pays such a
// walk per collider, growing with the pack round it, while the filter drops every find. A walk is
// left out when (a) the moved proxy is not a dynamic body's, (b) no dynamic body's bounds reach
// the moved ones, so no find could be kept, and (c) the walks since the last clean-up found at
// least as many overlaps as there are pairs: the count of finds only tells the next clean-up how
// many pairs to look over, at most all of them, and every pair added from here on comes with a
// find of its own. The pairs, their order and the trees stay exactly as Bullet's own would have
// them.
class SceneBroadphase final : public btDbvtBroadphase {
public:
    // `dynamicKind`: the user index (btCollisionObject::getUserIndex) that marks the objects of
    // dynamic bodies. It must be set before an object enters the world and stay while it is in.
    explicit SceneBroadphase(int dynamicKind) : dynamicKind(dynamicKind) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

private:
    bool SearchNeeded(const btDbvtProxy& proxy, const btVector3& aabbMin, const btVector3& aabbMax) const;

    int dynamicKind;
    std::vector<btDbvtProxy*> dynamicProxies;
};

} // namespace Ostrel::Platform
