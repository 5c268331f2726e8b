/*
 * Hands SoundSystem to the type registry that the caller passes in.
 */
#include "sound/SoundTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "sound/SoundSystem.h"

namespace Ostrel {

void RegisterSoundTypes(Platform::TypeRegistry& registry) { registry.Register<SoundSystem>(); }

} // namespace Ostrel
