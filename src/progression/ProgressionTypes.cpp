/*
 * Makes the forge's upgrade system known to the type registry it is handed.
 */
#include "progression/ProgressionTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "progression/PlayerUpgradeSystem.h"

namespace Ostrel {

void RegisterProgressionTypes(Platform::TypeRegistry& registry) { registry.Register<PlayerUpgradeSystem>(); }

} // namespace Ostrel
