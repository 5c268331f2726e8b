#pragma once

#include "data/signals/PlayerChangeStateSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

#include <memory>

namespace Ostrel {

// Walks the character by the on-screen joystick, once per physics step, through its physics body:
// it turns smoothly toward the stick's heading and walks forward at one speed whenever the stick is
// off centre (how far it is pushed only picks the direction). Tells the game when walking starts
// and stops.
class PlayerMoveSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(PlayerMoveSystem)

public:
    // Below this squared stick length the stick is at rest.
    static constexpr float RestThreshold = 9.9999994e-11f;

    void OnInit() override;
    void OnFixedUpdate() override;
    // Back in play (after the finish screen): whatever the stick did meanwhile, the walk starts
    // afresh, so a stick held through the screen walks with its animation instead of sliding.
    void OnStateEnter() override;

    // The stick's heading in degrees: up 0 (the world's forward), right 90, down ±180, left -90.
    float GetEulerAnglesFromJoystick() const;
    void Turn();
    void Move();

    bool IsMoving() const { return isMoving; }

private:
    Platform::Ref<Platform::Rigidbody> rigidBody;
    bool isMoving = false;
    std::shared_ptr<PlayerChangeStateSignal> changePlayerStateSignal;
};

} // namespace Ostrel
