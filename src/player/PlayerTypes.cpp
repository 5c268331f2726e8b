/*
 * Adds this folder's listed systems and the animation event component to the registry it is given;
 * a type is named only as a template argument, so its header must be included here.
 */
#include "player/PlayerTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "player/JoystickDeactivationSystem.h"
#include "player/PlayerAnimationEventController.h"
#include "player/PlayerAnimationSystem.h"
#include "player/PlayerMoveSystem.h"
#include "player/PlayerVisibleSystem.h"

namespace Ostrel {

void RegisterPlayerTypes(Platform::TypeRegistry& registry)
{
    registry.Register<PlayerMoveSystem>();
    registry.Register<JoystickDeactivationSystem>();
    registry.Register<PlayerAnimationSystem>();
    registry.Register<PlayerAnimationEventController>();
    registry.Register<PlayerVisibleSystem>();
}

} // namespace Ostrel
