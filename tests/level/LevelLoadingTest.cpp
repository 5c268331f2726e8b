/*
 * Exercises how a level start joins the saved record to the scene. A new game writes a record
 * built from the scene, a later start applies the stored one to the nodes, and a record that does
 * not fit is either refused or filled up. Most tests run one frame of a LevelScene on a
 * MemoryKeyValueStore, check StartupFailure, and then compare the stored record, the live
 * components and the state dump. Where the game starts twice, two scenes use the same store and
 * the first is destroyed before the second is built. The tests reach Bootstrap and StartupFailure
 * through static calls, so what they read belongs to the latest start.
 */
#include "level/LevelScene.h"

#include "framework/Bootstrap.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/StartupError.h"
#include "level/LevelLoadingSystem.h"
#include "level/LevelMismatchError.h"
#include "level/LevelStateDump.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "world/EnemyComponent.h"
#include "world/LevelComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace Ostrel::Testing {
namespace {

// The keys come out in the map's own iteration order and callers compare them with ascending
// literals, so the record's maps have to iterate sorted by key.
template <class Map>
std::vector<int> Keys(const Map& map)
{
    std::vector<int> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

// Reads the object's own switch and ignores its parents, so a part below a hidden object can still
// count as shown. The reference is followed unchecked and has to be set.
bool Shown(const Platform::Ref<Platform::Transform>& transform) { return transform->sceneObject().activeSelf(); }

// The resource objects of a state dump by object name.
// The dumped objects of one kind ("resource", "fence", "tower") by name.
std::map<std::string, nlohmann::ordered_json> DumpedNodes(LevelScene& level, const std::string& kind = "resource")
{
    // Two objects of one kind with the same name collapse into one entry, the later one winning.
    // The sizes checked by the tests therefore count distinct names.
    std::map<std::string, nlohmann::ordered_json> nodes;
    // The dump is held in a local because the loop walks a reference into it. Before C++23,
    // looping over the result of Build directly would leave that reference pointing into a
    // destroyed temporary.
    const nlohmann::ordered_json dump = level.stateDump().Build({});
    for (const auto& entry : dump["objects"])
        if (entry["kind"] == kind) nodes[entry["name"].get<std::string>()] = entry;
    return nodes;
}

TEST(LevelLoading, ANewGameMakesTheRecordFromTheSceneWithIdsByIndexAndSavesIt)
{
    Platform::MemoryKeyValueStore store;
    LevelScene level(store);
    // The store is still empty here, which is what makes this a new game. One frame runs the whole
    // start-up, including the first save read below.
    level.Frames(1);
    // The text after << is evaluated only when the assertion fails, so the failure is not
    // dereferenced while there is none.
    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();

    const PlayerData saved = StoredRecord(store);
    // An ASSERT, because the next line dereferences the level and must not run without one.
    ASSERT_TRUE(saved.level);
    const Level& record = *saved.level;
    EXPECT_TRUE(saved.tutor);
    ASSERT_TRUE(saved.spawnDays);
    EXPECT_TRUE(saved.spawnDays->empty());
    EXPECT_EQ(Keys(record.towersDictionary), (std::vector<int>{0, 1, 2}));
    for (const auto& [key, tower] : record.towersDictionary) {
        EXPECT_EQ(tower.available, key == 0) << "tower " << key;
        EXPECT_FALSE(tower.builded);
        EXPECT_EQ(*tower.currentResources, (std::vector<int>{0, 0})) << "one count per resource kind";
    }
    EXPECT_EQ(Keys(record.fencesDictionary), (std::vector<int>{0, 1, 2, 3}));
    for (const auto& [key, fence] : record.fencesDictionary) {
        EXPECT_FALSE(fence.available) << "fence " << key;
        EXPECT_EQ(fence.currentHealth, 100.0f);
    }
    EXPECT_EQ(Keys(record.stonesResources), (std::vector<int>{0, 1}));
    EXPECT_EQ(Keys(record.woodsResources), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(record.unlockedZones.empty());

    // Index k in a scene list, the id of the node at that index and key k in the matching record
    // map all have to agree. A later start finds the saved state of a node by this number alone.
    const LevelComponent& scene = level.Get<LevelComponent>("/Level");
    for (int k = 0; k < 2; ++k) {
        const LevelResource& entry = record.stonesResourcesEnemies.at(k);
        EXPECT_TRUE(entry.active && entry.enemy);
        EXPECT_EQ(entry.pos, scene.levelStonesEnemies[k]->transform().position());
        EXPECT_EQ(scene.levelStonesEnemies[k]->id, k);
        EXPECT_FALSE(scene.levelStonesEnemies[k]->neutralResource);
        // Compares addresses: the game data must refer to the very component in the scene, not to
        // an equal one.
        EXPECT_EQ(Bootstrap::GameDataRecord().stones.at(k).Get(), scene.levelStonesEnemies[k].Get());
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(scene.levelWoodsNeutral[k]->id, k);
        EXPECT_TRUE(scene.levelWoodsNeutral[k]->neutralResource);
    }
    for (int k = 0; k < 3; ++k) {
        const TowerComponent& tower = *scene.levelTowers[k];
        EXPECT_EQ(tower.id, k);
        EXPECT_EQ(tower.currentHealth, 200.0f);
        EXPECT_EQ(tower.triggerCollider->sceneObject().activeSelf(), k == 0) << "only the first site takes resources";
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(scene.levelFences[k]->id, k);
        EXPECT_FALSE(Shown(scene.levelFences[k]->fenceBuildZone));
    }

    // The tower's counts are its record's arrays: what lands on the site is in the next save.
    (*scene.levelTowers[0]->currentResources)[1] = 2;
    EXPECT_EQ((*Bootstrap::PlayerDataRecord().level->towersDictionary.at(0).currentResources)[1], 2);

    const auto towers = DumpedNodes(level, "tower");
    ASSERT_EQ(towers.size(), 3u);
    EXPECT_TRUE(towers.at("Tower 0")["available"].get<bool>());
    EXPECT_FALSE(towers.at("Tower 1")["available"].get<bool>());
    EXPECT_FALSE(towers.at("Tower 0")["builded"].get<bool>());
    EXPECT_EQ(DumpedNodes(level, "fence").size(), 4u);

    const auto nodes = DumpedNodes(level);
    // 2 enemy rocks, 2 enemy trees, 2 rocks and 3 trees make 9.
    EXPECT_EQ(nodes.size(), 9u);
    EXPECT_EQ(nodes.at("Tree 2")["type"], "wood");
    EXPECT_EQ(nodes.at("Tree 2")["id"], 2);
    EXPECT_EQ(nodes.at("Enemy Rock 1")["type"], "stone");
    EXPECT_EQ(nodes.at("Enemy Rock 1")["position"], (nlohmann::ordered_json{-7.0, 0.0, 10.0}));
    EXPECT_EQ(nodes.at("Enemy Rock 1")["kind"], "resource");
}

TEST(LevelLoading, ARestoredRecordHidesUsedUpNodesMovesEnemyNodesAndRemovesOpenedZones)
{
    Platform::MemoryKeyValueStore store;
    {
        // The inner scope ends the first game before its record is edited and the second one
        // starts. Only the store outlives it, as a save does between two runs.
        LevelScene first(store);
        first.Frames(1);
    }
    PlayerData record = StoredRecord(store);
    Level& saved = *record.level;
    // Each edit touches one index and leaves a neighbour alone as the control: Rock 1 must vanish
    // while Rock 0 stays, and Enemy Rock 0 must move while Enemy Rock 1 keeps its place in the
    // scene.
    saved.stonesResources[1].active = false;
    saved.woodsResources[0].active = false;
    saved.stonesResourcesEnemies[0].pos = {3.0f, 0.0f, 22.0f}; // walked there during a night
    saved.woodsResourcesEnemies[1].active = false;             // cut down, or still an enemy
    saved.towersDictionary[1].available = true;
    saved.towersDictionary[1].currentBuildPartIndex = 2;
    saved.unlockedZones = {1};
    StoreRecord(store, record);
    // Taken after StoreRecord, whose own write counts too. Taken any earlier, the comparison after
    // the restart would be off by the test's own save.
    const std::size_t writes = store.WriteCount();

    LevelScene second(store);
    second.Frames(1);
    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();

    struct Expected {
        const char* path;
        bool shown;
    };
    for (const Expected& node : std::vector<Expected>{{"/Level/Rock 0", true},
                                                      {"/Level/Rock 1", false},
                                                      {"/Level/Tree 0", false},
                                                      {"/Level/Tree 1", true},
                                                      {"/Level/Enemy Rock 0", true},
                                                      {"/Level/Enemy Rock 1", true},
                                                      {"/Level/Enemy Tree 0", true},
                                                      {"/Level/Enemy Tree 1", false},
                                                      {"/Level/Zone 0", true},
                                                      {"/Level/Zone 1", false}}) {
        EXPECT_EQ(second.Object(node.path).activeSelf(), node.shown) << node.path;
    }
    EXPECT_EQ(second.Object("/Level/Enemy Rock 0").transform().position(), glm::vec3(3.0f, 0.0f, 22.0f));
    EXPECT_EQ(second.Object("/Level/Enemy Rock 1").transform().position(), glm::vec3(-7.0f, 0.0f, 10.0f));
    // An enemy-capable node is listed even while hidden: the night re-creates its enemy from it.
    EXPECT_EQ(Bootstrap::GameDataRecord().woods.size(), 2u);

    const TowerComponent& tower = second.Get<TowerComponent>("/Level/Tower 1");
    EXPECT_TRUE(Shown(tower.triggerCollider->transform()));
    EXPECT_EQ(tower.currentBuildPartIndex, 2);
    // The part index works as a count of shown parts: with 2 saved, parts 0 and 1 are visible and
    // part 2 stays hidden.
    EXPECT_EQ(std::vector<bool>({Shown(tower.towerParts[0]), Shown(tower.towerParts[1]), Shown(tower.towerParts[2])}),
              (std::vector<bool>{true, true, false}));
    EXPECT_EQ(tower.currentHealth, tower.maxHealth);

    EXPECT_EQ(store.WriteCount(), writes) << "restoring the level saves nothing";
    const auto nodes = DumpedNodes(second);
    // A hidden node stays in the dump with active set to false. If it were dropped instead, at()
    // would throw here.
    EXPECT_EQ(nodes.at("Rock 1")["active"], false);
    EXPECT_EQ(nodes.at("Rock 0")["active"], true);
    EXPECT_EQ(nodes.at("Enemy Rock 0")["position"], (nlohmann::ordered_json{3.0, 0.0, 22.0}));
}

// The dump keeps what it found of nodes and enemies between searches; each dump must still list
// what a fresh search of the scene would, as nodes are made and freed and enemies switched off.
TEST(LevelLoading, TheDumpedNodesAndEnemiesFollowTheSceneAsTheyAreMadeFreedAndSwitchedOff)
{
    Platform::MemoryKeyValueStore store;
    LevelScene level(store);
    level.Frames(1);
    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
    const LevelComponent& layout = level.Get<LevelComponent>("/Level");
    // Returns how many entries of one kind the level's dump holds, and on the way expects a new
    // search to find the same number. The search gets an empty FoundNodes on each call, so nothing
    // remembered from an earlier dump can hide a stale or lacking entry.
    auto count = [&](const char* kind) {
        const nlohmann::ordered_json dump = level.stateDump().Build({});
        FoundNodes fresh;
        nlohmann::ordered_json searched = ResourceNodesJson(level.scene(), layout, fresh);
        for (auto& enemy : EnemiesJson(level.scene(), fresh)) searched.push_back(std::move(enemy));
        std::size_t shown = 0, found = 0;
        for (const auto& entry : dump["objects"]) shown += entry["kind"] == kind ? 1 : 0;
        for (const auto& entry : searched) found += entry["kind"] == kind ? 1 : 0;
        EXPECT_EQ(shown, found) << kind << ": the dump lists what a search finds";
        return shown;
    };
    // The starting count is measured, not written as a literal, so the checks below speak only of
    // the change: one more after the copy is made, the same again after it is freed.
    const std::size_t nodes = count("resource");
    EXPECT_EQ(count("enemy"), 0u);

    // The copy is added to none of the level's lists here, so only a look through the scene itself
    // can bring it into the dump.
    Platform::SceneObject& grown = level.scene().Instantiate(level.Object("/Level/Rock 0"), glm::vec3(30.0f, 0.0f, 30.0f));
    grown.SetName("Grown rock");
    level.Frames(1);
    EXPECT_EQ(count("resource"), nodes + 1) << "a node made at run time is listed";
    // The reference is not used again after this call; the frame that follows lets the scene drop
    // the object before the next count.
    level.scene().Destroy(grown);
    level.Frames(1);
    EXPECT_EQ(count("resource"), nodes) << "a freed node is gone";

    Platform::SceneObject& walker = level.scene().CreateObject("Walker");
    walker.AddComponent<EnemyComponent>();
    level.Frames(1);
    EXPECT_EQ(count("enemy"), 1u);
    // No frame runs between the switch and the count. The dump must therefore test the active
    // state while it is being built and cannot rely on what held at its last search.
    walker.SetActive(false);
    EXPECT_EQ(count("enemy"), 0u) << "an enemy switched off is not listed";
    walker.SetActive(true);
    EXPECT_EQ(count("enemy"), 1u);
}

// A record whose maps do not fit the level (a save of another layout) is refused with the map and
// the key; a record of the level itself passes.
struct MismatchCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* name;
    // Makes a single change to a record that fits, so that the error can be traced to that change.
    std::function<void(Level&)> spoil;
    // Looked for as a part of the error text; the wording around it is free to change.
    const char* message;
};

class LevelRecordMismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(LevelRecordMismatch, NamesTheMapAndTheKey)
{
    Platform::MemoryKeyValueStore store;
    LevelScene level(store);
    level.Frames(1);
    // Copies the level out of the temporary PlayerData, which is gone at the end of this
    // statement.
    Level record = *StoredRecord(store).level;
    const LevelComponent& scene = level.Get<LevelComponent>("/Level");
    // The untouched record has to pass first, otherwise the error below could come from something
    // other than the spoiled entry.
    EXPECT_NO_THROW(LevelLoadingSystem::CheckRecordMatches(record, scene));
    GetParam().spoil(record);
    try {
        LevelLoadingSystem::CheckRecordMatches(record, scene);
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // below and is reported by GoogleTest as a failure.
        ADD_FAILURE() << "no mismatch found";
    } catch (const LevelMismatchError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// The numbers sit just outside the fixture level or clearly beyond it: fences have keys 0 to 3, so
// 4 is one too many; zones are 0 and 1, so 2 does not exist; a tower counts two resource kinds, so
// three counts belong to another cost; and with two enemy rocks, key 5 matches no node.
INSTANTIATE_TEST_SUITE_P(
    Maps, LevelRecordMismatch,
    ::testing::ValuesIn(std::vector<MismatchCase>{
        {"KeyMissing", [](Level& r) { r.woodsResources.erase(1); }, "map \"woodsResources\" has no key 1"},
        {"KeyBeyondTheScene", [](Level& r) { r.fencesDictionary[4] = {}; }, "map \"fencesDictionary\" has key 4"},
        {"EnemyOfNoNode", [](Level& r) { r.stoneEnemies[5] = {}; }, "map \"stoneEnemies\" has key 5"},
        {"TowerCountsOfAnotherCost",
         [](Level& r) { r.towersDictionary[2].currentResources = std::make_shared<std::vector<int>>(3, 0); },
         "\"towersDictionary\" key 2 has 3 resource counts"},
        {"ZoneOutsideTheLevel", [](Level& r) { r.unlockedZones = {0, 2}; }, "\"unlockedZones\" holds zone 2"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelLoading, ARecordOfALargerLevelStopsTheStartWithoutTouchingTheStore)
{
    Platform::MemoryKeyValueStore store;
    {
        // The default fixture level is the larger of the two. It saves stones under keys 0 and 1,
        // while the smaller level has only key 0, hence the complaint about key 1 below.
        LevelScene larger(store);
        larger.Frames(1);
        ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
    }
    const auto stored = store.GetString(PlayerDataInstaller::saveKey);
    const std::size_t writes = store.WriteCount();

    LevelScene level(store, FixtureLevel::Smaller);
    level.Frames(1);
    ASSERT_TRUE(StartupFailure::Current());
    EXPECT_NE(StartupFailure::Current()->find("map \"stonesResources\" has key 1"), std::string::npos)
        << *StartupFailure::Current();
    // A refused record surfaces as a request to quit with exit code 1, not as an exception out of
    // Frames, so the loop can go on running and must stay harmless to the save.
    EXPECT_TRUE(level.control().quitRequested());
    EXPECT_EQ(level.control().exitCode(), 1);
    // Whatever runs on (a window closing, a save asked for by a system) writes nothing.
    Bootstrap::SaveGame();
    level.Frames(3);
    // The count also catches a write of identical text, which comparing the stored strings alone
    // would miss.
    EXPECT_EQ(store.WriteCount(), writes);
    EXPECT_EQ(store.GetString(PlayerDataInstaller::saveKey), stored);
}

TEST(LevelLoading, ARecordOfASmallerLevelIsCarriedForwardWithTheEntriesANewGameHas)
{
    Platform::MemoryKeyValueStore store;
    {
        LevelScene smaller(store, FixtureLevel::Smaller);
        smaller.Frames(1);
        ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
    }
    // Play on the smaller level: the only tree is used up, the only fence built.
    PlayerData played = StoredRecord(store);
    played.level->woodsResources[0].active = false;
    played.level->fencesDictionary[0].builded = true;
    played.gold = PlayerResource{42.0f};
    store.SetString(PlayerDataInstaller::saveKey, SaveExtension::Encode(played));

    // Capturing has to begin before the second start, since the message about added entries is
    // logged during it.
    Platform::ScopedLogCapture log;
    LevelScene level(store);
    level.Frames(1);
    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
    // 1 + 1 + 1 + 2 nodes, 2 towers, 3 fences.
    EXPECT_TRUE(log.Contains("10 new level entries were added")) << log.Text();

    const PlayerData saved = StoredRecord(store);
    const Level& record = *saved.level;
    EXPECT_EQ(Keys(record.woodsResources), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(record.woodsResources.at(0).active) << "what was saved stays";
    EXPECT_TRUE(record.woodsResources.at(2).active);
    EXPECT_TRUE(record.fencesDictionary.at(0).builded);
    EXPECT_EQ(Keys(record.fencesDictionary), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(record.fencesDictionary.at(3).available);
    EXPECT_EQ(Keys(record.towersDictionary), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(record.towersDictionary.at(2).available);
    EXPECT_EQ(*record.towersDictionary.at(2).currentResources, (std::vector<int>{0, 0}));
    EXPECT_EQ(Keys(record.stonesResourcesEnemies), (std::vector<int>{0, 1}));
    EXPECT_TRUE(record.stonesResourcesEnemies.at(1).enemy);
    EXPECT_EQ(saved.gold->count, 42.0f);
    // The scene has to follow the completed record: tree 0 is hidden by what was played, and tree
    // 2, which the old save did not know, stands as in a new game.
    EXPECT_FALSE(level.Get<LevelComponent>("/Level").levelWoodsNeutral[0]->sceneObject().activeSelf());
    EXPECT_TRUE(level.Get<LevelComponent>("/Level").levelWoodsNeutral[2]->sceneObject().activeSelf());
}

} // namespace
} // namespace Ostrel::Testing
