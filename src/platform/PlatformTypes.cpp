/*
 * Passes one registry to the registration function of each engine area in turn, so one call covers
 * them all; a further area needs its own call and include here.
 */
#include "platform/PlatformTypes.h"

#include "platform/anim/RegisterAnimTypes.h"
#include "platform/input/RegisterInputTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"

namespace Ostrel::Platform {

void RegisterPlatformTypes(TypeRegistry& registry)
{
    RegisterPhysicsTypes(registry);
    RegisterNavTypes(registry);
    RegisterAnimTypes(registry);
    RegisterRenderTypes(registry);
    RegisterUiTypes(registry);
    RegisterInputTypes(registry);
}

} // namespace Ostrel::Platform
