/*
 * Switches the joystick's scene object off and on in answer to two signals from world-space
 * buttons. OnInit fetches and subscribes to both, and OnDestroy undoes that with the same handlers
 * and instance. No count of held buttons is kept, so one release shows the stick again.
 */
#include "player/JoystickDeactivationSystem.h"

#include "data/records/GameData.h"
#include "data/signals/SignalRegistry.h"
#include "platform/ui/Joystick.h"

namespace Ostrel {

void JoystickDeactivationSystem::OnInit()
{
    onWorldSpaceButtonDownSignal = SignalRegistry::Get<OnWorldSpaceButtonDownSignal>();
    onWorldSpaceButtonUpSignal = SignalRegistry::Get<OnWorldSpaceButtonUpSignal>();
    onWorldSpaceButtonDownSignal->Subscribe<&JoystickDeactivationSystem::OnWorldSpaceButtonDown>(*this, 0);
    onWorldSpaceButtonUpSignal->Subscribe<&JoystickDeactivationSystem::OnWorldSpaceButtonUp>(*this, 0);
}

void JoystickDeactivationSystem::OnDestroy()
{
    // The pointers are still null if OnInit never ran, so each is tested.
    if (onWorldSpaceButtonDownSignal)
        onWorldSpaceButtonDownSignal->Unsubscribe<&JoystickDeactivationSystem::OnWorldSpaceButtonDown>(*this);
    if (onWorldSpaceButtonUpSignal)
        onWorldSpaceButtonUpSignal->Unsubscribe<&JoystickDeactivationSystem::OnWorldSpaceButtonUp>(*this);
}

void JoystickDeactivationSystem::OnWorldSpaceButtonDown(EWorldSpaceButtonsType, int)
{
    game->joystick->sceneObject().SetActive(false);
}

void JoystickDeactivationSystem::OnWorldSpaceButtonUp() { game->joystick->sceneObject().SetActive(true); }

} // namespace Ostrel
