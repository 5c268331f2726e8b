#include "player/PlayerTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "player/JoystickDeactivationSystem.h"
#include "player/PlayerAnimationEventController.h"
#include "player/PlayerAnimationSystem.h"
#include "player/PlayerMoveSystem.h"
#include "player/components/AttackableComponent.h"
#include "player/components/BuildingComponent.h"
#include "player/components/ConvertZoneComponent.h"
#include "player/components/PlayerComponent.h"
#include "player/components/PlayerTriggerListenerComponent.h"
#include "player/components/TriggerListenerComponent.h"
#include "player/components/UpgradeZoneComponent.h"
#include "player/components/WorldSpaceButtonComponent.h"

namespace Ostrel {

void RegisterPlayerTypes(Platform::TypeRegistry& registry)
{
    registry.Register<PlayerMoveSystem>();
    registry.Register<JoystickDeactivationSystem>();
    registry.Register<PlayerAnimationSystem>();
    registry.Register<PlayerAnimationEventController>();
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
