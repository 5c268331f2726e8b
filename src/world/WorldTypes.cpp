/*
 * Makes the world component classes known to the type registry in one call. The function keeps no
 * state and only fills the registry it is given, so it has to run before anything looks one of
 * these types up there.
 */
#include "world/WorldTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "world/AttackableComponent.h"
#include "world/BuildingComponent.h"
#include "world/ConvertZoneComponent.h"
#include "world/EnemyComponent.h"
#include "world/FenceComponent.h"
#include "world/LevelComponent.h"
#include "world/LockZoneComponent.h"
#include "world/PlayerComponent.h"
#include "world/PlayerTriggerListenerComponent.h"
#include "world/ResourceComponent.h"
#include "world/TowerComponent.h"
#include "world/TriggerListenerComponent.h"
#include "world/UpgradeZoneComponent.h"
#include "world/WorldSpaceButtonComponent.h"

namespace Ostrel {

void RegisterWorldTypes(Platform::TypeRegistry& registry)
{
    // A new world component needs its own line here. Registration goes by class, so each line also
    // needs that class's full header included above, not a forward declaration.
    registry.Register<ResourceComponent>();
    registry.Register<FenceComponent>();
    registry.Register<TowerComponent>();
    registry.Register<LockZoneComponent>();
    registry.Register<EnemyComponent>();
    registry.Register<LevelComponent>();
    registry.Register<PlayerComponent>();
    registry.Register<PlayerTriggerListenerComponent>();
    registry.Register<TriggerListenerComponent>();
    registry.Register<WorldSpaceButtonComponent>();
    registry.Register<AttackableComponent>();
    registry.Register<BuildingComponent>();
    registry.Register<ConvertZoneComponent>();
    registry.Register<UpgradeZoneComponent>();
}

} // namespace Ostrel
