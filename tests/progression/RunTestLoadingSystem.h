#pragma once

#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/ui/Joystick.h"

namespace Ostrel::Testing {

// Stands in for the game's loading systems in the run fixture: a first start gets tools, empty
// counters and a running tutorial (as a new level would); every start finds the character, its
// trigger listener, the joystick and the finish effect.
class RunTestLoadingSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(RunTestLoadingSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("joystick", joystick);
    }

    Platform::Ref<Platform::Joystick> joystick;

    void OnInit() override;
};

} // namespace Ostrel::Testing
