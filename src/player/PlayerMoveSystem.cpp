#include "player/PlayerMoveSystem.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"
#include "platform/loop/Clock.h"
#include "platform/ui/Joystick.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Ostrel {

void PlayerMoveSystem::OnInit()
{
    changePlayerStateSignal = SignalRegistry::Get<PlayerChangeStateSignal>();
    Platform::SceneObject& playerObject = game->player->sceneObject();
    rigidBody = playerObject.GetComponent<Platform::Rigidbody>();
    if (!rigidBody) throw Platform::MissingComponentError(playerObject.Path() + " has no Rigidbody for the movement to drive");
    if (!game->joystick) throw Platform::MissingComponentError("GameData has no joystick for the movement to read");
}

void PlayerMoveSystem::OnFixedUpdate()
{
    // Set-up already said what is missing; repeating it fifty times a second helps nobody.
    if (!rigidBody || !game->joystick) return;
    const glm::vec2 direction = game->joystick->Direction();
    if (direction.x * direction.x + direction.y * direction.y < RestThreshold) {
        if (isMoving) {
            isMoving = false;
            changePlayerStateSignal->Dispatch(false);
            rigidBody->SetVelocity(glm::vec3(0.0f));
            rigidBody->SetAngularVelocity(glm::vec3(0.0f));
        }
        return;
    }
    Turn();
    Move();
    if (!isMoving) {
        isMoving = true;
        changePlayerStateSignal->Dispatch(true);
    }
}

void PlayerMoveSystem::OnStateEnter()
{
    if (!isMoving) return;
    isMoving = false;
    changePlayerStateSignal->Dispatch(false);
    if (rigidBody) {
        rigidBody->SetVelocity(glm::vec3(0.0f));
        rigidBody->SetAngularVelocity(glm::vec3(0.0f));
    }
}

float PlayerMoveSystem::GetEulerAnglesFromJoystick() const
{
    const Platform::Joystick& joystick = *game->joystick;
    return std::atan2(joystick.Horizontal(), joystick.Vertical()) * 57.29578f;
}

void PlayerMoveSystem::Turn()
{
    Platform::Rigidbody& body = *rigidBody;
    const glm::quat current = body.rotation();
    glm::vec3 euler = Platform::QuatToEuler(current);
    euler.y = GetEulerAnglesFromJoystick();
    glm::quat target = Platform::EulerToQuat(euler);
    const float t = std::clamp(player->playerTurnSpeed * Platform::Time::fixedDeltaTime(), 0.0f, 1.0f);
    // The shorter way round: q and -q are the same rotation, and blending toward the far one would
    // swing the character through the long side.
    if (glm::dot(current, target) < 0.0f) target = -target;
    body.MoveRotation(glm::normalize(current * (1.0f - t) + target * t));
}

void PlayerMoveSystem::Move()
{
    Platform::Rigidbody& body = *rigidBody;
    // The facing at the start of the step: this step's turn lands with the physics update.
    const glm::vec3 forward = game->player->forward();
    const float distance = player->playerSpeed * Platform::Time::fixedDeltaTime();
    body.MovePosition(body.position() + glm::vec3(forward.x * distance, 0.0f, forward.z * distance));
}

} // namespace Ostrel
