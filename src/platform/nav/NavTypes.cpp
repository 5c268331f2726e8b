/*
 * Makes the navigation components known to the type registry, the surface first and then the
 * agent.
 */
#include "platform/nav/NavTypes.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel::Platform {

void RegisterNavTypes(TypeRegistry& registry)
{
    registry.Register<NavMeshSurface>();
    registry.Register<NavMeshAgent>();
}

} // namespace Ostrel::Platform
