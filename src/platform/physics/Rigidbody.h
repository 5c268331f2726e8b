#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Pose.h"
#include "platform/physics/RigidbodyConstraints.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>

namespace Ostrel::Platform {

class PhysicsWorld;

// Puts its object under the physics simulation. The colliders on its object and below it (down to
// the next Rigidbody) make up its shape. A dynamic body is moved by the world each step and its
// transform follows; a kinematic body is moved by MovePosition/MoveRotation or by its transform,
// and pushes dynamic bodies without being pushed.
//
// Gameplay always reads the true pose in the transform. With `interpolate` on, InterpolatedPose()
// (and PhysicsWorld::RenderMatrix) give the pose blended between the last two steps for drawing, so
// a body moved at the 50 Hz step looks smooth at any frame rate.
//
// Angular velocities are in degrees per second. The body turns about its object's origin.
class Rigidbody : public Component {
    OSTREL_TYPE(Rigidbody)

public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;         // per second: the share of linear speed lost, roughly
    float angularDrag = 0.05f; // the same for turning
    bool useGravity = true;
    bool isKinematic = false;
    bool interpolate = false;
    RigidbodyConstraints constraints;

    template <class V>
    void Fields(V& v)
    {
        v("mass", mass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
        v("interpolate", interpolate);
        v("constraints", constraints);
    }

    // For scene loading: throws DataError naming the object path and the field for a mass that is
    // not above 0 or a negative drag.
    void Validate() const;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& value);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& degreesPerSecond);

    // The body's true pose: its transform's world position and rotation.
    glm::vec3 position() const;
    glm::quat rotation() const;

    // Moves the body to the pose during the next step, firing triggers along the way. A kinematic
    // body gets there and pushes dynamic bodies aside; a dynamic one travels there at the speed
    // that takes, so walls stop it, and keeps its own velocity on the moved axes afterwards (walking
    // leaves no momentum; gravity still pulls). MoveRotation turns at once, even with frozen
    // rotation. Later calls before the step replace earlier ones.
    void MovePosition(const glm::vec3& target);
    void MoveRotation(const glm::quat& target);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Torque about the world axes; the impulse modes change the angular velocity at once.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

    // The pose to draw at: blended between the last two steps with interpolation on, otherwise
    // the true pose.
    Pose InterpolatedPose() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsScene;
    PhysicsWorld* world = nullptr;
    std::uint32_t record = 0;
    // Kept while the body is not simulated, so a disabled body resumes with its speed.
    glm::vec3 restingVelocity{0.0f};
    glm::vec3 restingAngularVelocity{0.0f};
};

} // namespace Ostrel::Platform
