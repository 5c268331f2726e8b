/*
 * Registers the fence, tower and turret types with the type registry, one explicit call per type.
 */
#include "buildings/BuildingsTypes.h"

#include "buildings/FenceHealthSubSystem.h"
#include "buildings/FenceReqirementsSubSystem.h"
#include "buildings/FenceSystem.h"
#include "buildings/Tower.h"
#include "buildings/TowerBullet.h"
#include "buildings/TowerBulletComponent.h"
#include "buildings/TowerHP.h"
#include "buildings/TowerHealthSubSystem.h"
#include "buildings/TowerReqirementsSubSystem.h"
#include "buildings/TowersAttackSubSystem.h"
#include "buildings/TowerTrigger.h"
#include "buildings/TowersSystem.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

// Nothing here finds types by itself: a new building system or component needs its own Register
// line. The registry is only borrowed for the call.
void RegisterBuildingsTypes(Platform::TypeRegistry& registry)
{
    registry.Register<FenceHealthSubSystem>();
    registry.Register<FenceReqirementsSubSystem>();
    registry.Register<FenceSystem>();
    registry.Register<TowerHealthSubSystem>();
    registry.Register<TowerReqirementsSubSystem>();
    registry.Register<TowersSystem>();
    registry.Register<TowersAttackSubSystem>();
    registry.Register<TowerBulletComponent>();
    // The free-standing turret set, paired with the creature set.
    registry.Register<TowerHP>();
    registry.Register<Tower>();
    // TowerBullet and TowerBulletComponent are separate types, so each needs its own entry.
    registry.Register<TowerBullet>();
    registry.Register<TowerTrigger>();
}

} // namespace Ostrel
