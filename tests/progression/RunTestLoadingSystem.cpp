/*
 * Looks up the character and its parts by tag, stores pointers to them in the shared game data,
 * and fills and saves a new record if none was loaded. The scene must contain all four tags, since
 * the results are dereferenced at once.
 */
#include "progression/RunTestLoadingSystem.h"

#include "framework/Bootstrap.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "world/PlayerComponent.h"
#include "world/PlayerTriggerListenerComponent.h"

namespace Ostrel::Testing {

void RunTestLoadingSystem::OnInit()
{
    Platform::SceneObject& character = *scene().FindWithTag("Player");
    game->player = &character.transform();
    game->playerComponent = character.GetComponent<PlayerComponent>();
    game->playerTriggerComponent = character.GetComponent<PlayerTriggerListenerComponent>();
    game->playerBackpack = &scene().FindWithTag("PlayerBackpack")->transform();
    game->playerWeapon = &scene().FindWithTag("PlayerWeapon")->transform();
    game->finishFx = scene().FindWithTag("FinishFX")->GetComponent<Platform::ParticleSystem>();
    game->joystick = joystick.Get();
    // The axe alone marks a first start. A loaded record has one, so its counts and tutorial state
    // are left as they were; a new one is saved here so that the store has a record from the first
    // start on.
    if (!player->axe) {
        player->axe = PlayerWeapon{};
        player->pick = PlayerWeapon{};
        player->sword = PlayerWeapon{};
        player->armor = PlayerArmor{};
        player->woods = PlayerResource{};
        player->stones = PlayerResource{};
        player->gold = PlayerResource{};
        player->level = Level{};
        player->tutor = true;
        player->playerSpeed = 5.0f;
        Bootstrap::SaveGame();
    }
}

} // namespace Ostrel::Testing
