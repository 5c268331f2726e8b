/*
 * Fills the shared game and player data at start-up, looking up the character, backpack and weapon
 * by tag.
 */
#include "player/PlayerTestLoadingSystem.h"

#include "platform/core/Scene.h"
#include "world/PlayerComponent.h"
#include "world/PlayerTriggerListenerComponent.h"

namespace Ostrel::Testing {

void PlayerTestLoadingSystem::OnInit()
{
    // The lookups are dereferenced directly, so the scene must contain an object for each of the
    // three tags.
    Platform::SceneObject& character = *scene().FindWithTag("Player");
    game->player = &character.transform();
    game->playerComponent = character.GetComponent<PlayerComponent>();
    game->playerTriggerComponent = character.GetComponent<PlayerTriggerListenerComponent>();
    game->playerBackpack = &scene().FindWithTag("PlayerBackpack")->transform();
    game->playerWeapon = &scene().FindWithTag("PlayerWeapon")->transform();
    game->joystick = joystick.Get();
    player->playerSpeed = playerSpeed;
    player->playerTurnSpeed = playerTurnSpeed;
}

} // namespace Ostrel::Testing
