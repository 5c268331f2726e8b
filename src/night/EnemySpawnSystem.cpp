/*
 * Moves nodes between resource and enemy, changing the saved level record and the live scene
 * together. The day signal gives the direction: true returns enemies to nodes, false wakes nodes
 * unless the record already holds enemies. One key ties it all together: it names the node's
 * entry, the enemy's saved entry and its live one, and is the index in game->stones or
 * game->woods. New and restored enemies are announced through createEnemySignal, which
 * EnemyAISystem hears. The level record must exist before OnInit runs.
 */
#include "night/EnemySpawnSystem.h"

#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "night/EnemyAnimationEventController.h"
#include "night/SpawnPlan.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/physics/CapsuleCollider.h"
#include "world/EnemyComponent.h"
#include "world/ResourceComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

namespace Ostrel {

namespace {

// The first argument is w, so this is the identity rotation.
const glm::quat NoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Returns a reference into the player's record, so it is fetched anew in each method and not kept.
Level& LevelRecord(PlayerData& player, const std::string& who)
{
    if (!player.level) throw Platform::EngineError(who + ": the record has no level yet; the level loading system must run first");
    return *player.level;
}

} // namespace

void EnemySpawnSystem::OnInit()
{
    timeOfDaySignal = SignalRegistry::Get<TimeOfDaySignal>();
    timeOfDaySignal->Subscribe<&EnemySpawnSystem::TimeOfDayChanged>(*this, 0);
    createEnemySignal = SignalRegistry::Get<CreateEnemySignal>();
    // Has to follow the line that fetches createEnemySignal, because restoring enemies dispatches
    // on it.
    SpawnEnemies();
}

void EnemySpawnSystem::OnDestroy()
{
    if (timeOfDaySignal) timeOfDaySignal->Unsubscribe<&EnemySpawnSystem::TimeOfDayChanged>(*this);
}

// Stops with an error that names the unset field, where a plain dereference would not tell which
// one it was.
const Platform::SceneObject& EnemySpawnSystem::Template(const Platform::Ref<Platform::SceneObject>& ref,
                                                        const char* field) const
{
    if (!ref) throw Platform::DataError(Path() + "." + field + " is not set");
    return *ref;
}

void EnemySpawnSystem::TimeOfDayChanged(bool state)
{
    if (state) {
        TransformIntoResources();
        return;
    }
    const Level& level = LevelRecord(*player, Path());
    // A resumed night has its enemies already (restored at start-up).
    if (level.stoneEnemies.empty() && level.woodEnemies.empty()) TransformIntoEnemies();
}

void EnemySpawnSystem::TransformIntoEnemies()
{
    Level& level = LevelRecord(*player, Path());
    if (!player->spawnDays) player->spawnDays = std::vector<int>{};
    std::vector<int>& days = *player->spawnDays;
    // A day already listed wakes nobody, even when both saved enemy lists are empty, so a second
    // nightfall signal on the same day adds no enemies.
    if (std::find(days.begin(), days.end(), player->day) == days.end()) {
        // Keeps only the current day: on day 4 a list of {3} becomes {4}.
        days.assign(1, player->day);
        const int count = SpawnPlan::TargetCount(*player);
        for (const SpawnPlan::Pick& pick : SpawnPlan::Picks(level.stonesResourcesEnemies, level.woodsResourcesEnemies,
                                                            count)) {
            const bool isStone = pick.kind == EResources::stone;
            LevelResource& entry = (isStone ? level.stonesResourcesEnemies : level.woodsResourcesEnemies).at(pick.key);
            auto& saved = isStone ? level.stoneEnemies : level.woodEnemies;
            auto& live = isStone ? game->stoneEnemies : game->woodEnemies;
            // Tested before anything is created, so a failure leaves this node as it was. Without
            // it, emplace would keep the old entry and the new enemy would walk with none of its
            // own.
            if (saved.contains(pick.key) || live.contains(pick.key)) {
                throw Platform::EngineError(Path() + ": enemy node " + std::to_string(pick.key) +
                                            " woke a second time; a node becomes an enemy at most once");
            }
            EnemyComponent& enemy =
                CreateEnemy(Template(isStone ? stoneEnemy : woodEnemy, isStone ? "stoneEnemy" : "woodEnemy"), entry.pos,
                            pick.key);
            live.emplace(pick.key, &enemy);
            LevelEnemy record;
            // Besides the place to restore the enemy, this keeps the ground height that its node
            // gets back at dawn.
            record.pos = entry.pos;
            saved.emplace(pick.key, record);
            entry.active = false;
            auto& nodes = isStone ? game->stones : game->woods;
            // A negative key turns into a huge number in the cast and fails this test as well, so
            // it cannot index outside the list.
            if (static_cast<std::size_t>(pick.key) < nodes.size())
                if (ResourceComponent* node = nodes[static_cast<std::size_t>(pick.key)].Get())
                    scene().Destroy(node->sceneObject());
        }
    }
    Bootstrap::SaveGame();
}

void EnemySpawnSystem::PlayEffect(glm::vec3 position)
{
    if (!transformationEffect) return;
    Platform::SceneObject& effect = scene().Instantiate(*transformationEffect, position, NoRotation);
    scene().Destroy(effect, EffectLifetime);
}

// The id is set before the dispatch so that listeners can read it. The live and saved entries are
// added by the caller only after this returns, so a listener cannot yet find the enemy there.
EnemyComponent& EnemySpawnSystem::CreateEnemy(const Platform::SceneObject& enemyTemplate, glm::vec3 position, int id)
{
    PlayEffect(position);
    Platform::SceneObject& object = scene().Instantiate(enemyTemplate, position);
    auto* enemy = object.GetComponent<EnemyComponent>();
    if (!enemy) throw Platform::DataError(enemyTemplate.name() + ": the enemy template has no EnemyComponent");
    enemy->id = id;
    createEnemySignal->Dispatch(*enemy);
    // Runs for each enemy made on day 1; those made together set the same gain again and each
    // start a routine to end it.
    if (player->day == 1) ShakeCamera(FirstNightShake, FirstNightShakeTime);
    return *enemy;
}

// Only makes the node and gives it its id; the caller puts it in the game's list and updates the
// record.
ResourceComponent& EnemySpawnSystem::CreateResource(const Platform::SceneObject& resourceTemplate, glm::vec3 position,
                                                    int id)
{
    PlayEffect(position);
    Platform::SceneObject& object = scene().Instantiate(resourceTemplate, position, NoRotation);
    auto* resource = object.GetComponent<ResourceComponent>();
    if (!resource) throw Platform::DataError(resourceTemplate.name() + ": the node template has no ResourceComponent");
    resource->id = id;
    return *resource;
}

void EnemySpawnSystem::SpawnEnemies()
{
    Restore(EResources::stone);
    Restore(EResources::wood);
}

// Rebuilds live enemies from the record without effect, shake or save, as nothing changes form and
// the record stays as it is. The template is checked even when there is no enemy to restore.
void EnemySpawnSystem::Restore(EResources kind)
{
    const bool isStone = kind == EResources::stone;
    const Level& level = LevelRecord(*player, Path());
    const Platform::SceneObject& source = Template(isStone ? stoneEnemy : woodEnemy, isStone ? "stoneEnemy" : "woodEnemy");
    auto& live = isStone ? game->stoneEnemies : game->woodEnemies;
    for (const auto& [key, saved] : isStone ? level.stoneEnemies : level.woodEnemies) {
        Platform::SceneObject& object = scene().Instantiate(source, saved.pos, NoRotation);
        auto* enemy = object.GetComponent<EnemyComponent>();
        if (!enemy) throw Platform::DataError(source.name() + ": the enemy template has no EnemyComponent");
        enemy->id = key;
        live[key] = enemy;
        createEnemySignal->Dispatch(*enemy);
    }
}

void EnemySpawnSystem::TransformIntoResources()
{
    // Arrows and both AI lists go first, so EnemyAISystem has no entry left for an enemy that is
    // about to change. Clearing the lists together keeps their slots in step.
    for (const auto& pointer : game->enemyPointers)
        if (pointer) scene().Destroy(pointer->sceneObject());
    game->enemyPointers.clear();
    game->enemiesAI.clear();
    ReturnEnemies(EResources::stone);
    ReturnEnemies(EResources::wood);
    // One save covers both kinds and is made while the enemies still stand; each finished change
    // saves again.
    Bootstrap::SaveGame();
}

void EnemySpawnSystem::ReturnEnemies(EResources kind)
{
    const bool isStone = kind == EResources::stone;
    Level& level = LevelRecord(*player, Path());
    auto& saved = isStone ? level.stoneEnemies : level.woodEnemies;
    auto& nodes = isStone ? level.stonesResourcesEnemies : level.woodsResourcesEnemies;
    auto& live = isStone ? game->stoneEnemies : game->woodEnemies;
    // Goes by the saved entries, not the live ones, so an enemy that has a record but no body
    // still gives its node back.
    for (const auto& [key, enemyRecord] : saved) {
        LevelResource& node = nodes[key];
        node.active = true;
        node.enemy = false;
        auto found = live.find(key);
        EnemyComponent* enemy = found != live.end() ? found->second.Get() : nullptr;
        if (!enemy || enemy->IsDestroyRequested()) {
            // Nothing walks for this entry: the node comes back where the enemy woke.
            node.pos = enemyRecord.pos;
            const Platform::SceneObject& source = Template(isStone ? stone : wood, isStone ? "stone" : "wood");
            ResourceComponent& resource = CreateResource(source, enemyRecord.pos, key);
            auto& list = isStone ? game->stones : game->woods;
            if (static_cast<std::size_t>(key) < list.size()) list[static_cast<std::size_t>(key)] = &resource;
            continue;
        }
        // From here the enemy is out of the fight: no hits, no loot, no target. The node entry is
        // in this dawn's save, so a stop during the change still brings the node back.
        enemy->converting = true;
        glm::vec3 position = enemy->transform().position();
        // Takes where the enemy stands now but the height at which it woke: at (12, 1.4, 7) with a
        // waking height of 0.2, the node goes to (12, 0.2, 7).
        position.y = enemyRecord.pos.y;
        node.pos = position;
        if (Platform::NavMeshAgent* agent = enemy->navAgent.Get()) agent->Stop();
        if (Platform::CapsuleCollider* body = enemy->enemyCollider.Get()) body->SetEnabled(false);
        // A swing cut short by the change may not reach its closing event, which would leave the
        // weapon live.
        for (EnemyAnimationEventController* weapon :
             enemy->sceneObject().GetComponentsInChildren<EnemyAnimationEventController>())
            weapon->EndAttack();
        if (Platform::Animator* animator = enemy->animator.Get()) {
            animator->SetTrigger("SpawnRes");
            animator->SetBool("IsMoving", false);
            animator->SetBool("IsAttack", false);
        }
        if (Platform::SceneObject* bar = enemy->healthBar.Get()) bar->SetActive(false);
        // Paired with the decrement in TimeToCreateRes, after the wait.
        ++converting;
        Platform::StartRoutine(*this, TimeToCreateRes(kind, Platform::Ref<Platform::SceneObject>(enemy->sceneObject()),
                                                      key, enemyRecord.pos.y));
    }
    // Waits until the loop over it has ended. Being empty is also what lets the next nightfall
    // wake new enemies.
    saved.clear();
}

Platform::Routine EnemySpawnSystem::TimeToCreateRes(EResources kind, Platform::Ref<Platform::SceneObject> enemyObject,
                                                    int id, float groundHeight)
{
    co_await Platform::WaitForSeconds{ResourceReturnTime};
    // Comes before the test for a vanished enemy, so the count falls on either way out.
    --converting;
    if (!enemyObject) co_return;
    const bool isStone = kind == EResources::stone;
    // Read again after the wait, as the body may have shifted since dawn; the record below gets
    // this position in place of the earlier one.
    glm::vec3 position = enemyObject->transform().position();
    position.y = groundHeight;
    ResourceComponent& resource = CreateResource(Template(isStone ? stone : wood, isStone ? "stone" : "wood"), position, id);
    auto& list = isStone ? game->stones : game->woods;
    if (static_cast<std::size_t>(id) < list.size()) list[static_cast<std::size_t>(id)] = &resource;
    // Looked up afresh, since a reference held across the wait could outlast the record it points
    // into.
    Level& level = LevelRecord(*player, Path());
    LevelResource& node = (isStone ? level.stonesResourcesEnemies : level.woodsResourcesEnemies)[id];
    node.pos = position;
    node.active = true;
    node.enemy = false;
    Bootstrap::SaveGame();
    // Last, because the position comes from this object and the node should stand before it goes.
    scene().Destroy(*enemyObject);
}

void EnemySpawnSystem::ShakeCamera(float intensity, float time)
{
    if (!vCamera) return;
    vCamera->amplitudeGain = intensity;
    Platform::StartRoutine(*this, TimeToStopShake(time));
}

Platform::Routine EnemySpawnSystem::TimeToStopShake(float time)
{
    co_await Platform::WaitForSeconds{time};
    // Sets the gain to 0 rather than to an earlier value. The camera is tested again because it
    // may have gone during the wait.
    if (vCamera) vCamera->amplitudeGain = 0.0f;
}

} // namespace Ostrel
