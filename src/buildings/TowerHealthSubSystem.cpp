/*
 * Listens for hits on the towers in the level's list and carries each accepted one through to the
 * player's record. A hit lowers the component's health, copies the result to the entry under the
 * tower's id, and saves the game. The hit that uses the health up also dispatches the destroy
 * signal, just before that save.
 */
#include "buildings/TowerHealthSubSystem.h"

#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "world/EnemyComponent.h"
#include "world/TowerComponent.h"

#include <string>

namespace Ostrel {

void TowerHealthSubSystem::OnInit()
{
    destroyTowerSignal = SignalRegistry::Get<DestroyTowerSignal>();
    // Owned by this system, so the subscriptions lapse with it.
    for (const auto& ref : game->levelTowers)
        if (TowerComponent* tower = ref.Get())
            tower->OnTakeDamageEvent.Add([this](TowerComponent& hit, EnemyComponent& enemy) { TakeDamage(hit, enemy); },
                                         this);
}

void TowerHealthSubSystem::TakeDamage(TowerComponent& tower, const EnemyComponent& enemy)
{
    // Hits after the last one stop here, so with 10 health and blows of 6 the second dispatches
    // the signal and a third does nothing.
    if (!(tower.currentHealth > 0.0f) || !tower.builded) return;
    tower.currentHealth -= enemy.attackDamage;
    if (!player || !player->level) throw Platform::EngineError("the player record has no level yet");
    auto it = player->level->towersDictionary.find(tower.id);
    if (it == player->level->towersDictionary.end())
        throw Platform::EngineError(tower.Path() + ": tower id " + std::to_string(tower.id) +
                                    " is not a key of the level's record");
    it->second.currentHealth = tower.currentHealth;
    if (tower.currentHealth <= 0.0f) destroyTowerSignal->Dispatch(tower);
    Bootstrap::SaveGame();
}

} // namespace Ostrel
