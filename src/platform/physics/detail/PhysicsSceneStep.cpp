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

// ---- step --------------------------------------------------------------------------------------

void PhysicsScene::ApplyMoves(float deltaTime)
{
    for (auto& record : bodies) {
        BodyRecord& b = *record;
        b.movedThisStep = false;
        b.velocityMove = false;
        if (!b.movePosition && !b.moveRotation) continue;
        if (b.inWorld) {
            btRigidBody& body = *b.body;
            btTransform t = body.getWorldTransform();
            b.moveFrom = ToGlm(t.getOrigin());
            if (b.moveRotation) t.setRotation(ToBullet(*b.moveRotation));
            if (b.kinematic) {
                // The last pose stays the interpolation pose, so Bullet derives the velocity with
                // which the kinematic body pushes dynamic ones during this step.
                if (b.movePosition) t.setOrigin(ToBullet(*b.movePosition));
                body.setWorldTransform(t);
            } else {
                // Turning is a teleport (a frozen rotation must not stop the game's own turning);
                // moving is a velocity for this step, so the solver stops the body at a wall
                // instead of pushing it back out of one.
                body.setWorldTransform(t);
                body.setInterpolationWorldTransform(t);
                if (b.movePosition) {
                    const glm::vec3 delta = *b.movePosition - b.moveFrom;
                    const glm::vec3 before = ToGlm(body.getLinearVelocity());
                    // Bullet damps the velocity before integrating it.
                    const float kept = std::pow(1.0f - body.getLinearDamping(), deltaTime);
                    glm::vec3 velocity = before;
                    for (int axis = 0; axis < 3; ++axis) {
                        b.movedAxes[axis] = std::abs(delta[axis]) > 1e-7f;
                        if (b.movedAxes[axis]) velocity[axis] = delta[axis] / deltaTime / std::max(kept, 1e-3f);
                    }
                    body.setLinearVelocity(ToBullet(velocity));
                    b.velocityBeforeMove = before;
                    b.velocityMove = true;
                }
                body.activate(true);
            }
            b.movedThisStep = true;
        }
        b.movePosition.reset();
        b.moveRotation.reset();
    }
}

void PhysicsScene::WriteBack()
{
    for (auto& record : bodies) {
        BodyRecord& b = *record;
        if (!b.inWorld) continue;
        const bool moved = b.movedThisStep || (!b.kinematic && b.body->isActive());
        if (!moved) continue;
        const Pose pose = ToPose(b.body->getWorldTransform());
        if (!IsFinite(pose)) {
            // The solver blew up (a NaN force slipped in): put the body back and stop it.
            Log::Warning(b.rigidbody->Path() + ": the simulation produced a non-finite pose; the body is reset");
            const btTransform back = ToBullet(b.current);
            b.body->setWorldTransform(back);
            b.body->setInterpolationWorldTransform(back);
            b.body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
            b.body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            continue;
        }
        if (b.velocityMove) {
            btVector3 velocity = b.body->getLinearVelocity();
            for (int axis = 0; axis < 3; ++axis)
                if (b.movedAxes[axis]) velocity[axis] = b.velocityBeforeMove[axis];
            b.body->setLinearVelocity(velocity);
            b.velocityMove = false;
        }
        b.current = pose;
        b.transform->SetPositionAndRotation(pose.position, pose.rotation);
        b.syncedVersion = b.transform->worldVersion();
        dynamics->updateSingleAabb(b.body.get());
        for (ColliderRecord* m : b.members) UpdatePlacedPose(*m);
    }
}

void PhysicsScene::Step(float deltaTime)
{
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return;
    if (deltaTime != lastStep) {
        lastStep = deltaTime;
        // Damping depends on the step length.
        for (auto& b : bodies) b->needsRebuild = true;
        structureDirty = true;
    }
    Sync(true);
    for (auto& b : bodies) b->previous = b->current;
    ApplyMoves(deltaTime);
    dynamics->stepSimulation(deltaTime, 0, deltaTime);
    WriteBack();
    FindTriggerPairs(foundPairs);
    FindSweptPairs(sweptPairs);
    // Pairs touched only on the way, neither before nor after the step, enter and exit at once.
    std::sort(foundPairs.begin(), foundPairs.end());
    std::erase_if(sweptPairs, [&](std::uint64_t key) {
        const auto a = static_cast<std::uint32_t>(key >> 32);
        const auto b = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
        return std::binary_search(foundPairs.begin(), foundPairs.end(), key) || triggers.Contains(a, b);
    });
    std::sort(sweptPairs.begin(), sweptPairs.end());
    sweptPairs.erase(std::unique(sweptPairs.begin(), sweptPairs.end()), sweptPairs.end());
    triggers.Update(foundPairs, events);
    for (std::uint64_t key : sweptPairs) {
        const auto a = static_cast<std::uint32_t>(key >> 32);
        const auto b = static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
        events.push_back({a, b, true});
        events.push_back({a, b, false});
    }
    if (!events.empty()) {
        const std::vector<TriggerEvent> due = events;
        DispatchTriggerEvents(due);
    }
}

// ---- triggers ----------------------------------------------------------------------------------

namespace {

// Whether the pair (a, b) counts at all, whatever the shapes: one of them a trigger that sees the
// other's layer, not parts of one object or one body.
bool TriggerPairAllowed(const ProjectSettings& settings, const ColliderRecord& a, const ColliderRecord& b)
{
    if (&a == &b || !a.usable || !b.usable || (!a.trigger && !b.trigger)) return false;
    if (a.object == b.object || (a.body && a.body == b.body)) return false;
    return (a.trigger && (settings.triggerMask[static_cast<std::size_t>(a.layer & 31)] & LayerBit(b.layer)) != 0) ||
           (b.trigger && (settings.triggerMask[static_cast<std::size_t>(b.layer & 31)] & LayerBit(a.layer)) != 0);
}

WorldShape Shifted(WorldShape shape, const glm::vec3& delta)
{
    shape.center += delta;
    shape.segmentA += delta;
    shape.segmentB += delta;
    return shape;
}

} // namespace

void PhysicsScene::FindTriggerPairs(std::vector<std::uint64_t>& found)
{
    found.clear();
    for (const ColliderRecord* record : ownTriggers) {
        const ColliderRecord& t = *record;
        if (!t.trigger || !t.usable || t.placement != Placement::Own) continue;
        ForEachCandidate(t.bounds, [&](const ColliderRecord& c) {
            if (c.trigger && c.id < t.id) return; // a pair of triggers is taken from the older one
            if (!TriggerPairAllowed(settings, t, c) || !t.bounds.Overlaps(c.bounds)) return;
            if (ShapesOverlap(t.world, c.world)) found.push_back(TriggerTracker::Key(t.id, c.id));
        });
    }
}

// A body moved by MovePosition farther than its own size within one step would jump over a thin
// trigger; its colliders are tested at points along the move so such a trigger still hears it.
void PhysicsScene::FindSweptPairs(std::vector<std::uint64_t>& swept)
{
    swept.clear();
    constexpr int MaxSamples = 32;
    for (const auto& record : bodies) {
        const BodyRecord& b = *record;
        if (!b.movedThisStep) continue;
        const glm::vec3 travel = b.current.position - b.moveFrom;
        const float distance = glm::length(travel);
        for (const ColliderRecord* m : b.members) {
            if (!m->usable || m->placement == Placement::None || m->world.kind == ColliderShapeKind::Mesh) continue;
            const glm::vec3 size = m->bounds.max - m->bounds.min;
            const float step = 0.5f * std::max(0.01f, std::min({size.x, size.y, size.z}));
            if (distance <= step) continue;
            const int samples = std::min(MaxSamples, static_cast<int>(std::ceil(distance / step)));
            for (int k = 0; k < samples; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(samples);
                const WorldShape at = Shifted(m->world, -travel * (1.0f - t));
                const Aabb bounds = BoundsOf(at);
                ForEachCandidate(bounds, [&](const ColliderRecord& c) {
                    if (!TriggerPairAllowed(settings, *m, c) || !bounds.Overlaps(c.bounds)) return;
                    if (ShapesOverlap(at, c.world)) swept.push_back(TriggerTracker::Key(m->id, c.id));
                });
            }
        }
    }
}

void PhysicsScene::DispatchTriggerEvents(const std::vector<TriggerEvent>& due)
{
    for (const TriggerEvent& e : due) {
        const auto first = collidersById.find(e.first);
        const auto second = collidersById.find(e.second);
        if (first == collidersById.end() || second == collidersById.end()) continue;
        // The trigger side hears first.
        const bool firstIsTrigger = first->second->trigger;
        const std::uint32_t a = firstIsTrigger ? e.first : e.second;
        const std::uint32_t b = firstIsTrigger ? e.second : e.first;
        Notify(a, b, e.enter);
        Notify(b, a, e.enter);
    }
}

void PhysicsScene::Notify(std::uint32_t selfId, std::uint32_t otherId, bool enter)
{
    const auto self = collidersById.find(selfId);
    const auto other = collidersById.find(otherId);
    // An earlier callback of this step may have taken either collider out of the world.
    if (self == collidersById.end() || other == collidersById.end()) return;
    const Handle otherHandle = other->second->handle;
    SceneObject* targets[2] = {self->second->object, nullptr};
    if (self->second->body && self->second->body->object != self->second->object) targets[1] = self->second->body->object;
    const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
    for (SceneObject* target : targets) {
        if (!target) continue;
        std::vector<Handle> listeners;
        listeners.reserve(target->components().size());
        for (const auto& c : target->components()) listeners.push_back(c->GetHandle());
        for (Handle h : listeners) {
            auto* component = dynamic_cast<Component*>(ObjectTable::Resolve(h));
            if (!component || !component->isActiveAndEnabled()) continue;
            auto* otherCollider = dynamic_cast<Collider*>(ObjectTable::Resolve(otherHandle));
            if (!otherCollider) return;
            GuardedCall(hook, [component] { return component->Path(); }, [&] {
                if (enter) {
                    component->OnTriggerEnter(*otherCollider);
                } else {
                    component->OnTriggerExit(*otherCollider);
                }
            });
        }
    }
}

} // namespace Ostrel::Platform
