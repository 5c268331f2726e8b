#pragma once

namespace Ostrel::Platform {

class TypeRegistry;

// Registers the navigation components under their data-file names: NavMeshSurface, NavMeshAgent.
void RegisterNavTypes(TypeRegistry& registry);

} // namespace Ostrel::Platform
