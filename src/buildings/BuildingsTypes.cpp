#include "buildings/BuildingsTypes.h"

#include "buildings/FenceHealthSubSystem.h"
#include "buildings/FenceReqirementsSubSystem.h"
#include "buildings/FenceSystem.h"
#include "buildings/TowerBulletComponent.h"
#include "buildings/TowerHealthSubSystem.h"
#include "buildings/TowerReqirementsSubSystem.h"
#include "buildings/TowersAttackSubSystem.h"
#include "buildings/TowersSystem.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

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
}

} // namespace Ostrel
