/*
 * Passes one registry through the registration function of each game area, so a single call covers
 * the game-side types. A new area needs its header and its call added here.
 */
#include "app/GameTypes.h"

#include "buildings/BuildingsTypes.h"
#include "buildings/ZoneTypes.h"
#include "data/DataTypes.h"
#include "framework/FrameworkTypes.h"
#include "level/LevelTypes.h"
#include "menus/MenusTypes.h"
#include "night/NightTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "player/PlayerTypes.h"
#include "progression/ProgressionTypes.h"
#include "progression/RunTypes.h"
#include "resources/ResourcesTypes.h"
#include "sound/SoundTypes.h"
#include "world/WorldTypes.h"

namespace Ostrel {

void RegisterGameTypes(Platform::TypeRegistry& registry)
{
    // Nothing is caught here, so an exception from one call skips the calls after it and reaches
    // whoever asked for the registration.
    RegisterDataTypes(registry);
    RegisterFrameworkTypes(registry);
    RegisterWorldTypes(registry);
    RegisterLevelTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterResourcesTypes(registry);
    RegisterProgressionTypes(registry);
    RegisterZoneTypes(registry);
    RegisterMenusTypes(registry);
    RegisterSoundTypes(registry);
    RegisterNightTypes(registry);
    RegisterRunTypes(registry);
    RegisterBuildingsTypes(registry);
}

} // namespace Ostrel
