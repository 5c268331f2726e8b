#pragma once

#include "data/enums/EWorldSpaceButtonsType.h"
#include "data/signals/OnWorldSpaceButtonDownSignal.h"
#include "data/signals/OnWorldSpaceButtonUpSignal.h"
#include "framework/GameSystem.h"

#include <memory>

namespace Ostrel {

// Hides the joystick while a world-space button is held, so the touch on a 3D button does not
// also take the stick, and shows it again on release.
class JoystickDeactivationSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(JoystickDeactivationSystem)

public:
    void OnInit() override;
    void OnDestroy() override;

    // Any button hides it; the arguments do not matter.
    void OnWorldSpaceButtonDown(EWorldSpaceButtonsType buttonType, int convertType);
    void OnWorldSpaceButtonUp();

private:
    std::shared_ptr<OnWorldSpaceButtonDownSignal> onWorldSpaceButtonDownSignal;
    std::shared_ptr<OnWorldSpaceButtonUpSignal> onWorldSpaceButtonUpSignal;
};

} // namespace Ostrel
