/*
 * Answers raycasts and overlap tests and lists static solids. Each public query calls Sync(false),
 * narrows the scene and then tests the remaining records one by one. Rays are first cut to the
 * broadphase's bounds by ClipRay, then go through ForEachRayCandidate to RaycastShape; overlaps go
 * through ForEachCandidate to ShapesOverlap. Ray directions must have unit length, because the
 * shape tests treat the ray parameter as a distance.
 */
#include "platform/physics/detail/PhysicsScene.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/PhysicsSceneDetail.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ostrel::Platform {

using namespace PhysicsDetail;

// ---- queries -----------------------------------------------------------------------------------

bool PhysicsScene::PassesQuery(const ColliderRecord& r, std::uint32_t layerMask, bool hitTriggers) const
{
    return r.usable && (hitTriggers || !r.trigger) && (layerMask & LayerBit(r.object->layer())) != 0;
}

// Slab test against the whole broadphase box: tNear is the latest entry over the axes and tFar the
// earliest exit. With a padded box from -11 to 11, an origin at x = -20 and a direction of +x,
// tNear is 9 and tFar 31, so a maxDistance of 100 becomes 31. On false, maxDistance is left as it
// was.
bool PhysicsScene::ClipRay(const glm::vec3& origin, const glm::vec3& direction, float& maxDistance) const
{
    btVector3 lo;
    btVector3 hi;
    broadphase->getBroadphaseAabb(lo, hi);
    // One unit of slack keeps a surface on the very edge of the box from being lost to rounding.
    const glm::vec3 bmin = ToGlm(lo) - glm::vec3(1.0f);
    const glm::vec3 bmax = ToGlm(hi) + glm::vec3(1.0f);
    float tNear = 0.0f;
    float tFar = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        // The ray runs along this slab, so there is no crossing to divide for: the origin is
        // either within the slab or the ray misses.
        if (std::abs(direction[i]) < 1e-12f) {
            if (origin[i] < bmin[i] || origin[i] > bmax[i]) return false;
            continue;
        }
        float t1 = (bmin[i] - origin[i]) / direction[i];
        float t2 = (bmax[i] - origin[i]) / direction[i];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    if (tNear > maxDistance) return false;
    // This also turns an infinite maxDistance into a finite one, which the mesh raycast needs to
    // build its end point.
    maxDistance = std::min(maxDistance, tFar);
    return true;
}

std::optional<RaycastHit> PhysicsScene::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers)
{
    Sync(false);
    float reach = maxDistance;
    if (!ClipRay(origin, direction, reach)) return std::nullopt;
    const ColliderRecord* best = nullptr;
    ShapeRayHit bestHit;
    // The best distance starts at the full reach and shrinks with each closer hit, so later shapes
    // are tested against a shorter ray.
    bestHit.distance = reach;
    auto test = [&](const ColliderRecord& r) {
        if (!PassesQuery(r, layerMask, hitTriggers)) return;
        if (auto hit = RaycastShape(r.world, origin, direction, bestHit.distance)) {
            // Without a best yet, a hit exactly at the reach still counts; after that, a tie keeps
            // the earlier candidate.
            if (!best || hit->distance < bestHit.distance) {
                best = &r;
                bestHit = *hit;
            }
        }
    };
    ForEachRayCandidate(origin, origin + direction * reach, test);
    if (!best) return std::nullopt;
    RaycastHit hit;
    hit.collider = best->collider;
    hit.rigidbody = best->body ? best->body->rigidbody : nullptr;
    hit.distance = bestHit.distance;
    hit.point = origin + direction * bestHit.distance;
    hit.normal = bestHit.normal;
    return hit;
}

void PhysicsScene::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              std::uint32_t layerMask, bool hitTriggers, std::vector<RaycastHit>& results)
{
    // Clearing comes before the early return, so a ray that misses the world leaves an empty list
    // instead of old hits.
    results.clear();
    Sync(false);
    float reach = maxDistance;
    if (!ClipRay(origin, direction, reach)) return;
    auto test = [&](const ColliderRecord& r) {
        if (!PassesQuery(r, layerMask, hitTriggers)) return;
        if (auto shapeHit = RaycastShape(r.world, origin, direction, reach)) {
            RaycastHit hit;
            hit.collider = r.collider;
            hit.rigidbody = r.body ? r.body->rigidbody : nullptr;
            hit.distance = shapeHit->distance;
            hit.point = origin + direction * shapeHit->distance;
            hit.normal = shapeHit->normal;
            results.push_back(hit);
        }
    };
    ForEachRayCandidate(origin, origin + direction * reach, test);
    // Hits at equal distance keep the order in which the broadphase gave them.
    std::stable_sort(results.begin(), results.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

void PhysicsScene::Overlap(const WorldShape& shape, std::uint32_t layerMask, bool hitTriggers,
                           std::vector<Ref<Collider>>& results)
{
    results.clear();
    Sync(false);
    const Aabb bounds = BoundsOf(shape);
    ForEachCandidate(bounds, [&](const ColliderRecord& r) {
        // The bounds are checked again per collider, since a body's solids are all offered when
        // the body as a whole is found.
        if (!PassesQuery(r, layerMask, hitTriggers) || !bounds.Overlaps(r.bounds)) return;
        if (ShapesOverlap(shape, r.world)) results.emplace_back(r.collider);
    });
}

// Visits usable solids that belong to no body and have their own placement. The visitor must not
// add or remove colliders, because the loop is walking that container.
void PhysicsScene::ForEachStaticSolid(std::uint32_t layerMask, const std::function<void(const ColliderRecord&)>& visit)
{
    Sync(false);
    for (const auto& r : colliders) {
        if (!r->usable || r->trigger || r->body || r->placement != Placement::Own) continue;
        if ((layerMask & LayerBit(r->object->layer())) == 0) continue;
        visit(*r);
    }
}

} // namespace Ostrel::Platform
