#include "level/LevelTypes.h"

#include "level/LevelComponent.h"
#include "level/LevelLoadingSystem.h"
#include "level/LoadingSystem.h"
#include "level/components/EnemyComponent.h"
#include "level/components/FenceComponent.h"
#include "level/components/LockZoneComponent.h"
#include "level/components/ResourceComponent.h"
#include "level/components/TowerComponent.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

void RegisterLevelTypes(Platform::TypeRegistry& registry)
{
    registry.Register<ResourceComponent>();
    registry.Register<FenceComponent>();
    registry.Register<TowerComponent>();
    registry.Register<LockZoneComponent>();
    registry.Register<EnemyComponent>();
    registry.Register<LevelComponent>();
    registry.Register<LoadingSystem>();
    registry.Register<LevelLoadingSystem>();
}

} // namespace Ostrel
