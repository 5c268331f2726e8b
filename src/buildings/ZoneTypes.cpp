/*
 * Adds UnlockZoneSystem to the caller's registry, the one type registered here.
 */
#include "buildings/ZoneTypes.h"

#include "buildings/UnlockZoneSystem.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

void RegisterZoneTypes(Platform::TypeRegistry& registry) { registry.Register<UnlockZoneSystem>(); }

} // namespace Ostrel
