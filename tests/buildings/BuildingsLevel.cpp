/*
 * Runs the game headless and plays the builder's part for the tests. The constructor starts a
 * session and steps it into the game state; after that, time passes only when a helper or a test
 * runs frames. Resources go straight into the player record, the character is teleported, and the
 * game's own zone logic does the paying. The Build helpers chain these steps: open the site, give
 * its cost, stand in the zone, wait, and step away. StoredJson stands apart and reads what has
 * reached the data folder.
 */
#include "buildings/BuildingsLevel.h"

#include "data/signals/RecalculateNavMeshSignal.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SavedRecord.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {

BuildingsLevel::BuildingsLevel(const std::filesystem::path& dataFolder)
{
    App::Options options;
    options.headless = true;
    options.saveDir = dataFolder.string();
    session = std::make_unique<App::GameSession>(options, false);
    // Counting begins once the session exists, so requests raised during its construction are not
    // included. Tests therefore compare against a value taken beforehand. The handler captures
    // this, which holds because the class can be neither copied nor moved.
    SignalRegistry::Get<RecalculateNavMeshSignal>()->Subscribe([this] { ++navMeshRequests; });
    Frames(2); // start-up, then the first frame of the game state
}

// The session ends while the counter its signal handler writes to is still alive.
BuildingsLevel::~BuildingsLevel() { session.reset(); }

Platform::Scene& BuildingsLevel::scene() { return session->engine().scene(); }
PlayerData& BuildingsLevel::player() { return Bootstrap::PlayerDataRecord(); }
GameData& BuildingsLevel::game() { return Bootstrap::GameDataRecord(); }

// Here id is a position in the level's list, while Open and Build look up the saved entry by the
// site's own id. A position outside the list throws, and so does a negative one, since the cast
// makes it huge.
FenceComponent& BuildingsLevel::Fence(int id) { return *game().levelFences.at(static_cast<std::size_t>(id)); }
TowerComponent& BuildingsLevel::Tower(int id) { return *game().levelTowers.at(static_cast<std::size_t>(id)); }

void BuildingsLevel::Frames(int count)
{
    // Each frame advances the game by the same fixed step, so test timings do not depend on the
    // speed of the machine.
    for (int i = 0; i < count; ++i) session->engine().RunFrame(FrameTime);
}

namespace {

PlayerResource& Counter(PlayerData& player, EResources kind)
{
    // Kinds other than wood and stone fall through to gold. An absent counter is created on first
    // use, even when Held only wants to read it.
    auto& slot = kind == EResources::wood ? player.woods : kind == EResources::stone ? player.stones : player.gold;
    if (!slot) slot.emplace();
    return *slot;
}

void Teleport(Platform::SceneObject& body, glm::vec3 to)
{
    body.transform().SetPosition(to);
    // Without this, speed left from before the jump could carry the body off its new spot.
    if (auto* rigidbody = body.GetComponent<Platform::Rigidbody>()) rigidbody->SetVelocity(glm::vec3(0.0f));
}

} // namespace

void BuildingsLevel::Give(EResources kind, float count) { Counter(player(), kind).count += count; }
float BuildingsLevel::Held(EResources kind) { return Counter(player(), kind).count; }

void BuildingsLevel::StandIn(const Platform::Transform& zone)
{
    const glm::vec3 at = zone.position();
    // Only x and z come from the zone; the character is put at height 0 whatever the zone's own
    // height.
    Teleport(game().player->sceneObject(), glm::vec3(at.x, 0.0f, at.z));
    // Frames must run for the game to notice the new position. They count as time in the zone too:
    // 0.05 seconds pass before the caller's own wait starts.
    Frames(3);
}

void BuildingsLevel::StandAway()
{
    Teleport(game().player->sceneObject(), glm::vec3(0.0f, 0.0f, -12.0f));
    Frames(3);
}

void BuildingsLevel::Open(FenceComponent& fence)
{
    // The saved flag and the live zone object are separate states, so both are set. The dictionary
    // must already hold the fence's id, or at() throws.
    player().level->fencesDictionary.at(fence.id).available = true;
    fence.fenceBuildZone->sceneObject().SetActive(true);
}

void BuildingsLevel::Build(FenceComponent& fence)
{
    Open(fence);
    Give(EResources::wood, static_cast<float>(fence.cost));
    StandIn(*fence.fenceBuildZone);
    // One piece leaves every 0.1 seconds and the extra second lets the last one land: 8 wood wait
    // 1.8 seconds.
    Seconds(0.1f * static_cast<float>(fence.cost) + 1.0f);
    StandAway();
    // A failed ASSERT returns from this helper only; the calling test goes on with an unbuilt
    // site.
    ASSERT_TRUE(fence.builded) << fence.Path();
}

void BuildingsLevel::Build(TowerComponent& tower)
{
    player().level->towersDictionary.at(tower.id).available = true;
    tower.triggerCollider->sceneObject().SetActive(true);
    // The kinds are paid side by side, so the largest cost sets the waiting time, not the sum: 8
    // wood and 6 stone wait 0.8 + 1.5 = 2.3 seconds.
    int most = 0;
    for (std::size_t i = 0; i < tower.resTypes.size(); ++i) {
        Give(tower.resTypes[i], static_cast<float>(tower.costs[i]));
        most = std::max(most, tower.costs[i]);
    }
    StandIn(tower.triggerCollider->transform());
    Seconds(0.1f * static_cast<float>(most) + 1.5f);
    StandAway();
    ASSERT_TRUE(tower.builded) << tower.Path();
}

// The capsule is a trigger, so overlap searches on the enemy layer can find the enemy without it
// pushing other bodies. The returned reference is valid until the object is destroyed.
EnemyComponent& BuildingsLevel::SpawnEnemy(glm::vec3 position, float attackDamage)
{
    Platform::SceneObject& object = scene().CreateObject("Fixture Enemy");
    object.SetLayer(scene().settings().LayerIndex("Enemy"));
    object.transform().SetPosition(position);
    auto& capsule = object.AddComponent<Platform::CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.center = glm::vec3(0.0f, 1.0f, 0.0f);
    auto& enemy = object.AddComponent<EnemyComponent>();
    enemy.attackDamage = attackDamage;
    return enemy;
}

Platform::SceneObject& BuildingsLevel::SpawnDebris(glm::vec3 position)
{
    Platform::SceneObject& object = scene().CreateObject("Fixture Debris");
    object.SetLayer(scene().settings().LayerIndex("Enemy"));
    object.transform().SetPosition(position);
    object.AddComponent<Platform::CapsuleCollider>().isTrigger = true;
    return object;
}

nlohmann::ordered_json StoredJson(const std::filesystem::path& dataFolder)
{
    // The store is opened separately from any running session, so tests see what was really
    // written and not the record in memory. An empty store throws instead of giving empty JSON.
    Platform::SqliteKeyValueStore store(dataFolder);
    const auto text = store.GetString(std::string(PlayerDataInstaller::saveKey));
    if (!text) throw Platform::EngineError("nothing is stored in " + dataFolder.string());
    return SavedRecord::StoredJson(*text);
}

} // namespace Ostrel::Testing
