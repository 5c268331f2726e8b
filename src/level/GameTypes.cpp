/*
 * Fills the given type registry by calling the registration function of each module in turn, the
 * platform's physics, animation and navigation first and the game's own modules after them, so a
 * caller needs just this one call.
 */
#include "level/GameTypes.h"

#include "data/DataTypes.h"
#include "framework/FrameworkTypes.h"
#include "level/LevelTypes.h"
#include "platform/anim/RegisterAnimTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "resources/ResourcesTypes.h"

namespace Ostrel {

void RegisterGameTypes(Platform::TypeRegistry& registry)
{
    Platform::RegisterPhysicsTypes(registry);
    Platform::RegisterAnimTypes(registry);
    Platform::RegisterNavTypes(registry);
    RegisterDataTypes(registry);
    RegisterFrameworkTypes(registry);
    RegisterLevelTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterResourcesTypes(registry);
}

} // namespace Ostrel
