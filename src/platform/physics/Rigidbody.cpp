/*
 * Passes a component's movement, speed and force calls to the physics scene while `world` is set,
 * and answers from the resting speeds and the transform while it is not. OnEnable sets `world` and
 * registers the body; OnDisable or the destructor takes it out again, and the scene then copies
 * the last speeds back into the component. Setters drop non-finite input with a warning before it
 * can reach the simulation. Turning speeds are degrees in the public calls but radians in the
 * resting fields and in the scene.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/PhysicsScene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeChecks.h"

#include <cmath>

namespace Ostrel::Platform {

namespace {

// Returns `finite` unchanged, so a caller can warn and bail out in one condition.
bool Usable(const char* what, const Rigidbody& body, bool finite)
{
    if (!finite) Log::Warning(body.Path() + ": " + what + " with a non-finite value is ignored");
    return finite;
}

} // namespace

Rigidbody::~Rigidbody()
{
    // Still set only when OnDisable has not run; without this the scene would keep a pointer to a
    // destroyed component.
    if (world) world->impl->RemoveBody(*this);
}

void Rigidbody::Validate() const
{
    using namespace ShapeChecks;
    // NaN and infinity fail as well as values out of range. The first bad field throws, so later
    // ones go unreported.
    if (!(std::isfinite(mass) && mass > 0.0f)) throw DataError(Path() + ": " + FieldProblem("mass", "must be above 0", Text(mass)));
    if (!(std::isfinite(drag) && drag >= 0.0f)) throw DataError(Path() + ": " + FieldProblem("drag", "must be 0 or more", Text(drag)));
    if (!(std::isfinite(angularDrag) && angularDrag >= 0.0f))
        throw DataError(Path() + ": " + FieldProblem("angularDrag", "must be 0 or more", Text(angularDrag)));
}

void Rigidbody::OnEnable()
{
    world = &scene().Module<PhysicsWorld>();
    world->impl->AddBody(*this);
}

void Rigidbody::OnDisable()
{
    if (!world) return;
    PhysicsWorld* leaving = world;
    world = nullptr;
    // Fills the resting speeds from the simulated body, which the getters read from now on.
    leaving->impl->RemoveBody(*this);
}

glm::vec3 Rigidbody::velocity() const { return world ? world->impl->Velocity(*this) : restingVelocity; }

void Rigidbody::SetVelocity(const glm::vec3& value)
{
    if (!Usable("SetVelocity", *this, IsFinite(value))) return;
    if (world) {
        world->impl->SetVelocity(*this, value);
    } else {
        restingVelocity = value;
    }
}

glm::vec3 Rigidbody::angularVelocity() const
{
    return glm::degrees(world ? world->impl->AngularVelocity(*this) : restingAngularVelocity);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& degreesPerSecond)
{
    if (!Usable("SetAngularVelocity", *this, IsFinite(degreesPerSecond))) return;
    const glm::vec3 radians = glm::radians(degreesPerSecond);
    if (world) {
        world->impl->SetAngularVelocity(*this, radians);
    } else {
        restingAngularVelocity = radians;
    }
}

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

void Rigidbody::MovePosition(const glm::vec3& target)
{
    if (!Usable("MovePosition", *this, IsFinite(target))) return;
    if (world) world->impl->MovePosition(*this, target);
}

void Rigidbody::MoveRotation(const glm::quat& target)
{
    // The scene normalizes the target, and a quaternion of almost no length cannot be normalized.
    if (!Usable("MoveRotation", *this, IsFinite(target) && glm::length(target) > 1e-6f)) return;
    if (world) world->impl->MoveRotation(*this, target);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    if (!Usable("AddForce", *this, IsFinite(force)) || !world) return;
    const float m = std::isfinite(mass) && mass > 0.0f ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force:
        world->impl->AddForce(*this, force, false);
        break;
    case ForceMode::Impulse:
        world->impl->AddForce(*this, force, true);
        break;
    case ForceMode::Acceleration:
        // The factor cancels the simulation's division by mass: at mass 2, an acceleration of 3 is
        // passed on as a force of 6.
        world->impl->AddForce(*this, force * m, false);
        break;
    case ForceMode::VelocityChange:
        world->impl->AddForce(*this, force * m, true);
        break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode)
{
    if (!Usable("AddTorque", *this, IsFinite(torque)) || !world) return;
    switch (mode) {
    case ForceMode::Force:
        world->impl->AddTorque(*this, torque, false);
        break;
    case ForceMode::Impulse:
        world->impl->AddTorque(*this, torque, true);
        break;
    // These two read the vector as a change of the turning speed in degrees per second (per
    // second), whatever the body's inertia.
    case ForceMode::Acceleration:
        // One step's worth of the change, applied at once: with a fixed step of 0.02 s, 90 adds
        // 1.8 degrees per second.
        if (!isKinematic) SetAngularVelocity(angularVelocity() + torque * Time::fixedDeltaTime());
        break;
    case ForceMode::VelocityChange:
        if (!isKinematic) SetAngularVelocity(angularVelocity() + torque);
        break;
    }
}

bool Rigidbody::IsSleeping() const { return world && world->impl->IsSleeping(*this); }

void Rigidbody::WakeUp()
{
    if (world) world->impl->WakeUp(*this);
}

Pose Rigidbody::InterpolatedPose() const
{
    if (!world) return {transform().position(), transform().rotation()};
    return world->impl->InterpolatedPose(*this, Time::Current().FixedInterpolation());
}

} // namespace Ostrel::Platform
