/*
 * Prepares the shared `game` data for a run in a fixed order. A player record without an axe first
 * gets its starting kit, then the run's lists are emptied, then the tagged scene objects are
 * looked up and stored for the other systems. The tag lookups go through Tagged, which throws
 * instead of returning nothing, so a missing object stops the start-up with the field's name in
 * the message.
 */
#include "level/LoadingSystem.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Joystick.h"
#include "world/BuildingComponent.h"
#include "world/PlayerComponent.h"
#include "world/PlayerTriggerListenerComponent.h"

namespace Ostrel {

void LoadingSystem::SetUpNewRecord(PlayerData& record, const StarterData& starter)
{
    // The axe stands for the whole kit: it is created together with the rest, so a record that has
    // one keeps its upgraded damage, speed and counters.
    if (record.axe) return;
    record.axe = PlayerWeapon{};
    record.pick = PlayerWeapon{};
    record.sword = PlayerWeapon{};
    record.armor = PlayerArmor{};
    record.playerSpeed = starter.startSpeed;
    record.axe->damage = starter.startAxeDamage;
    record.pick->damage = starter.startPickDamage;
    record.sword->damage = starter.startSwordDamage;
    record.armor->health = starter.startArmor;
    record.woods = PlayerResource{};
    record.stones = PlayerResource{};
    record.gold = PlayerResource{};
}

Platform::SceneObject& LoadingSystem::Tagged(const std::string& tag, const char* field) const
{
    // An empty tag gets its own message, so a field left blank in the data can be told from a tag
    // that no active object carries.
    if (tag.empty()) throw Platform::DataError(Path() + "." + field + " is empty: it must name a tag");
    if (Platform::SceneObject* found = scene().FindWithTag(tag)) return *found;
    throw Platform::DataError(Path() + "." + field + ": no active object carries the tag \"" + tag + "\"");
}

void LoadingSystem::OnInit()
{
    scene().Module<Platform::TweenManager>();

    if (!player->axe) {
        // The start values are required only for a new record; a game with a saved axe starts
        // without them.
        if (!starterData) throw Platform::DataError(Path() + ".starterData is not set: a new game needs its start values");
        SetUpNewRecord(*player, *starterData);
    }

    // These lists belong to the shared `game` data, not to this system, so they have to be empty
    // before the new run adds its own entries.
    game->enemiesAI.clear();
    game->enemyPointers.clear();
    game->stoneEnemies.clear();
    game->woodEnemies.clear();
    game->stones.clear();
    game->woods.clear();

    Platform::SceneObject& playerObject = Tagged(playerTag, "playerTag");
    game->player = &playerObject.transform();
    game->playerTriggerComponent = playerObject.GetComponent<PlayerTriggerListenerComponent>();
    game->playerComponent = playerObject.GetComponent<PlayerComponent>();
    game->playerBackpack = &Tagged(playerBackpackTag, "playerBackpackTag").transform();
    game->sunLight = Tagged(sunLightTag, "sunLightTag").GetComponent<Platform::Light>();
    game->moonLight = Tagged(moonLightTag, "moonLightTag").GetComponent<Platform::Light>();
    game->starsParticleSystem = Tagged(starsParticleTag, "starsParticleTag").GetComponent<Platform::ParticleSystem>();
    game->finishFx = Tagged(FinishFxTag, "the finish effect").GetComponent<Platform::ParticleSystem>();
    game->playerWeapon = &Tagged(weaponTag, "weaponTag").transform();

    game->buildings.clear();
    // Only buildings that are active now and marked as AI targets are listed; one that becomes
    // active later is not added here.
    for (BuildingComponent* building : scene().FindObjectsOfType<BuildingComponent>())
        if (building->isActiveAndEnabled() && building->targetAI) game->buildings.emplace_back(building);

    game->joystick = joystick.Get();
}

void LoadingSystem::OnDestroy()
{
    SignalRegistry::Clear();
    // FindModule can give null, and then there are no tweens to stop.
    if (auto* tweens = scene().FindModule<Platform::TweenManager>()) tweens->KillAll(false);
}

} // namespace Ostrel
