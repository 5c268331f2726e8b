#pragma once

#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/ui/Joystick.h"

namespace Ostrel::Testing {

// Stands in for the game's loading system in the player fixture: it finds the character's parts by
// their tags, hands over the joystick and sets the movement values, nothing else.
class PlayerTestLoadingSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(PlayerTestLoadingSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("joystick", joystick);
        v("playerSpeed", playerSpeed);
        v("playerTurnSpeed", playerTurnSpeed);
    }

    Platform::Ref<Platform::Joystick> joystick;
    float playerSpeed = 5.0f;
    float playerTurnSpeed = 10.0f;

    void OnInit() override;
};

} // namespace Ostrel::Testing
