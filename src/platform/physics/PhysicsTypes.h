#pragma once

namespace Ostrel::Platform {

class TypeRegistry;

// Registers the physics components under their data-file names: Rigidbody, BoxCollider,
// SphereCollider, CapsuleCollider, MeshCollider.
void RegisterPhysicsTypes(TypeRegistry& registry);

} // namespace Ostrel::Platform
