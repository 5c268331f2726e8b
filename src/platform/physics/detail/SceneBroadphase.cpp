#include "platform/physics/detail/SceneBroadphase.h"

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {

// Each moved proxy looks at the bounds of every dynamic body; past a handful of bodies that look
// costs more than the walk it could spare, and the walk is always made.
constexpr std::size_t MaxDynamicProxies = 32;

} // namespace

btBroadphaseProxy* SceneBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher)
{
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                                             collisionFilterMask, dispatcher);
    const auto* object = static_cast<const btCollisionObject*>(userPtr);
    if (proxy && object && object->getUserIndex() == dynamicKind) dynamicProxies.push_back(static_cast<btDbvtProxy*>(proxy));
    return proxy;
}

void SceneBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    std::erase(dynamicProxies, static_cast<btDbvtProxy*>(proxy));
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

bool SceneBroadphase::SearchNeeded(const btDbvtProxy& proxy, const btVector3& aabbMin, const btVector3& aabbMax) const
{
    if (dynamicProxies.size() > MaxDynamicProxies) return true;
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (!object || object->getUserIndex() == dynamicKind) return true;
    if (m_newpairs < m_paircache->getNumOverlappingPairs()) return true;
    // The leaf Bullet is about to make: the new bounds, or those grown by its margin and its
    // velocity prediction (a share of the old half extents along the move).
    const btVector3 half = (proxy.m_aabbMax - proxy.m_aabbMin) * btScalar(0.5);
    const btScalar prediction = std::abs(m_prediction);
    const btVector3 grow(gDbvtMargin + std::abs(half.x()) * prediction, gDbvtMargin + std::abs(half.y()) * prediction,
                         gDbvtMargin + std::abs(half.z()) * prediction);
    const btDbvtVolume reach = btDbvtVolume::FromMM(aabbMin - grow, aabbMax + grow);
    return std::any_of(dynamicProxies.begin(), dynamicProxies.end(), [&](const btDbvtProxy* body) {
        return body->leaf && Intersect(body->leaf->volume, reach);
    });
}

void SceneBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher)
{
    if (SearchNeeded(*static_cast<const btDbvtProxy*>(proxy), aabbMin, aabbMax)) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet's own switch for leaving the walk to collide(); it is off again before collide()
    // reads it, so nothing is walked there either.
    const bool deferred = m_deferedcollide;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = deferred;
}

} // namespace Ostrel::Platform
