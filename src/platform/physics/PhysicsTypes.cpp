/*
 * Makes the rigid body and the four concrete collider types known to the type registry. A new
 * collider type needs its own line here, while the abstract Collider base cannot be created and
 * has none.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel::Platform {

void RegisterPhysicsTypes(TypeRegistry& registry)
{
    registry.Register<Rigidbody>();
    registry.Register<BoxCollider>();
    registry.Register<SphereCollider>();
    registry.Register<CapsuleCollider>();
    registry.Register<MeshCollider>();
}

} // namespace Ostrel::Platform
