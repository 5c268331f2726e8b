/*
 * Ties a collider's life to the scene's physics world: enabling registers it, disabling or
 * destruction removes it. The world pointer doubles as the registered flag, so queries and
 * refreshes on an unregistered collider do nothing or report nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/physics/detail/PhysicsScene.h"
#include "platform/physics/PhysicsWorld.h"

namespace Ostrel::Platform {

Collider::~Collider()
{
    // Normally gone in OnDisable already; no virtual calls here, the derived part is gone.
    if (world) world->impl->RemoveCollider(*this);
}

void Collider::Validate() const
{
    const std::string problem = ShapeProblem();
    if (!problem.empty()) throw DataError(Path() + ": " + problem);
}

Rigidbody* Collider::attachedRigidbody() const { return world ? world->impl->AttachedBody(*this) : nullptr; }

bool Collider::IsInWorld() const { return world && world->impl->IsInWorld(*this); }

void Collider::SetIsTrigger(bool value)
{
    // Setting the same value skips the refresh.
    if (isTrigger == value) return;
    isTrigger = value;
    Refresh();
}

void Collider::Refresh()
{
    if (world) world->impl->RefreshCollider(*this);
}

void Collider::OnEnable()
{
    world = &scene().Module<PhysicsWorld>();
    world->impl->AddCollider(*this);
}

void Collider::OnDisable()
{
    if (!world) return;
    // The pointer is cleared before removal, so attachedRigidbody and IsInWorld already answer as
    // unregistered while the world lets go, and the destructor will not remove it twice.
    PhysicsWorld* leaving = world;
    world = nullptr;
    leaving->impl->RemoveCollider(*this);
}

} // namespace Ostrel::Platform
