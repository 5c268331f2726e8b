/*
 * Enters InputSettings, the one type registered here, into the registry the caller passes.
 */
#include "platform/input/RegisterInputTypes.h"

#include "platform/input/InputSettings.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel::Platform {

void RegisterInputTypes(TypeRegistry& registry) { registry.Register<InputSettings>(); }

} // namespace Ostrel::Platform
