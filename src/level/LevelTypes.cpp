/*
 * Hands both loading systems to the registry it is given and keeps no state of its own.
 */
#include "level/LevelTypes.h"

#include "level/LevelLoadingSystem.h"
#include "level/LoadingSystem.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

void RegisterLevelTypes(Platform::TypeRegistry& registry)
{
    registry.Register<LoadingSystem>();
    registry.Register<LevelLoadingSystem>();
}

} // namespace Ostrel
