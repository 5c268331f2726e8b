#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ColliderShape.h"

#include <cstdint>
#include <string>

namespace Ostrel::Platform {

class PhysicsWorld;
class Rigidbody;

// Base of every collider. A collider takes part in physics while it is enabled and its object is
// active: it joins the scene's PhysicsWorld in OnEnable and leaves it in OnDisable (so it also
// leaves the trigger pairs it was in, without an exit). It belongs to the nearest enabled
// Rigidbody on its object or above it; without one it is static. Its size follows the lossy scale
// of its transform.
//
// Fields changed at run time are picked up at the next physics step; call Refresh() to make a
// query see them at once.
class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    bool isTrigger = false;

    template <class V>
    void Fields(V& v)
    {
        v("isTrigger", isTrigger);
    }

    // The shape as the fields describe it now.
    virtual ColliderShape Shape() const = 0;
    // Empty when the fields describe a usable shape, else what is wrong, naming the field.
    virtual std::string ShapeProblem() const = 0;
    // For scene loading: throws DataError naming the object path and the field when the authored
    // shape cannot be used (zero or negative size, NaN, a mesh without triangles).
    void Validate() const;

    // The body this collider moves with, null for a static collider or one not in the world.
    Rigidbody* attachedRigidbody() const;
    // Whether the physics world holds it as a usable shape (enabled, active, not degenerate).
    bool IsInWorld() const;

    void SetIsTrigger(bool value);
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsScene;
    PhysicsWorld* world = nullptr;
    std::uint32_t record = 0; // index of its record in the world while registered
};

} // namespace Ostrel::Platform
