/*
 * Plays nights in a headless session and checks what sword hits, tower shots, target choice and
 * dawn do to enemies. The night cases store a record set just before nightfall, start the session
 * and run frames until enemies are awake; then they call the night systems directly instead of
 * playing them out. Live state comes from the Bootstrap records and saved state from the store, so
 * a test can compare the two. Destruction takes effect with a frame, which is why some checks
 * follow one more frame and why plain references to an enemy must not be used after it.
 */
#include "data/records/GameData.h"
#include "framework/Bootstrap.h"
#include "night/EnemiesHealthSystem.h"
#include "night/EnemyAISystem.h"
#include "night/EnemySpawnSystem.h"
#include "night/NightGame.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Image.h"
#include "world/BuildingComponent.h"
#include "world/EnemyComponent.h"
#include "world/ResourceComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Enemies of a real night: hits, deaths, the targets they walk to, and their return at dawn.
namespace Ostrel::Testing {
namespace {

// Just before nightfall of day 2 with armor bought twice: a rock and a tree wake.
void TwoEnemiesTonight(NightGame& game, float swordDamage = 10.0f)
{
    // The record has to be edited before Start, because the session takes its state from what is
    // stored.
    game.PrepareRecord([&](PlayerData& player) {
        FinishedTutorial(player, 0.499f, 1);
        player.timeSpeed = 1.0f;
        player.armor->level = 2;
        // Sword strength is set here because a sword hit passes 0 as its damage and the amount
        // comes from the record.
        player.sword->damage = swordDamage;
    });
    game.Start();
    // Half a second is 30 frames, enough to carry the clock from 0.499 past nightfall; Tree()
    // throws if no tree has woken by then.
    game.Seconds(0.5f);
}

// Returns the first woken tree. It throws because the ASSERT macros of gtest work only in
// functions returning void. The reference is good only as long as the component lives.
EnemyComponent& Tree()
{
    GameData& data = Bootstrap::GameDataRecord();
    if (data.woodEnemies.empty() || !data.woodEnemies.begin()->second)
        throw std::runtime_error("no tree enemy woke");
    return *data.woodEnemies.begin()->second;
}

// One way to kill a tree. The fills list needs hits - 1 entries, since the test indexes it once
// for each hit before the fatal one.
struct HitCase {
    const char* name;
    EDamageType type;
    float damage;  // of the hit (sword hits carry 0: the sword's damage is the record's)
    float sword;   // the record's sword damage
    int hits;
    std::vector<float> fills; // the bar after each hit but the last
    float lastFill;
};

// With 100 health, hits of 25 leave 75, 50, 25 and 0, hence the fills. A shot of 150 leaves -50,
// and the expected -0.5 shows that the bar's value is not clamped at zero.
const HitCase HitCases[] = {
    {"FourSwordHitsOfTwentyFive", EDamageType::playerDamage, 0.0f, 25.0f, 4, {0.75f, 0.5f, 0.25f}, 0.0f},
    {"OneTowerShotOfOneFiftyOverkills", EDamageType::towerDamage, 150.0f, 10.0f, 1, {}, -0.5f},
};

class EnemyHits : public ::testing::TestWithParam<HitCase> {};

// Checks a death in three stages: what changes within the fatal call, what is gone a frame later,
// and what the stored record says after the session ends.
TEST_P(EnemyHits, FillTheBarKillPayOnceAndLeaveTheSavedNight)
{
    const HitCase& c = GetParam();
    NightGame game;
    TwoEnemiesTonight(game, c.sword);
    auto& health = Bootstrap::GetSystem<EnemiesHealthSystem>();
    EnemyComponent& tree = Tree();
    // The expected fills are fractions of 100, so any other maximum would make them meaningless.
    ASSERT_EQ(tree.maxHealth, 100.0f);
    // Copied now because the id is still needed as a key after the component is gone.
    const int id = tree.id;
    // These references turn false when their object is destroyed, so they can be tested after the
    // death, unlike the plain reference above.
    Platform::Ref<EnemyComponent> ref(tree);
    Platform::Ref<Platform::SceneObject> body(tree.sceneObject());
    Platform::Image& fill = *tree.healthFill;
    Platform::SceneObject& bar = *tree.healthBar;
    std::vector<Platform::Ref<Platform::Transform>> parts = tree.bones;
    EXPECT_FALSE(bar.activeSelf()) << "an unhurt enemy shows a bar";
    const float woods = Bootstrap::PlayerDataRecord().woods->count;

    // Runs for all hits but the last; with a single hit it is skipped and the empty fills list is
    // not read.
    for (int hit = 0; hit + 1 < c.hits; ++hit) {
        health.TakeDamage(tree, c.type, c.damage);
        EXPECT_TRUE(bar.activeSelf());
        EXPECT_FLOAT_EQ(fill.fillAmount, c.fills[static_cast<std::size_t>(hit)]) << "after hit " << hit + 1;
    }
    // The fatal hit. The component is still readable until the next frame, so the checks directly
    // below may use it.
    health.TakeDamage(tree, c.type, c.damage);
    EXPECT_FLOAT_EQ(fill.fillAmount, c.lastFill);
    EXPECT_FALSE(bar.activeSelf()) << "the bar outlived the enemy";
    EXPECT_EQ(Bootstrap::PlayerDataRecord().woods->count, woods + static_cast<float>(tree.resourceCount));
    EXPECT_FALSE(tree.enemyCollider->enabled()) << "the sword could hit the body again";
    EXPECT_TRUE(tree.navAgent->isStopped());
    // Each bone must be cut from its parent and moved to the layer of loose pieces.
    const int remains = game.scene().settings().LayerIndex("Piece");
    for (const auto& part : parts) {
        ASSERT_TRUE(part);
        EXPECT_EQ(part->parent(), nullptr);
        EXPECT_EQ(part->sceneObject().layer(), remains) << part->sceneObject().name();
    }

    // From here on tree, fill and bar may dangle; only the tracked references, the id and the
    // records are used.
    game.Frames(1);
    EXPECT_FALSE(ref) << "the enemy component outlived its death";
    EXPECT_TRUE(body) << "the body went at once instead of after 6 s";
    EXPECT_FALSE(Bootstrap::GameDataRecord().woodEnemies.contains(id));
    game.Stop();
    const PlayerData stored = game.StoredRecord();
    EXPECT_FALSE(stored.level->woodEnemies.contains(id));
    // Eight is the tree's yield; a second payment would show as 16.
    EXPECT_EQ(stored.woods->count, woods + 8.0f);
    EXPECT_FALSE(stored.level->woodsResourcesEnemies.at(id).active) << "a killed enemy's node came back";
}

INSTANTIATE_TEST_SUITE_P(RealNight, EnemyHits, ::testing::ValuesIn(HitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyHits, ATowerShotOnADeadEnemyRaisesNothing)
{
    NightGame game;
    TwoEnemiesTonight(game);
    EnemyComponent& tree = Tree();
    int raised = 0;
    tree.OnTakeDamageEvent.Add([&](EnemyComponent&, EDamageType, float) { ++raised; }, &tree);
    // Health is zeroed by hand, which skips the death itself: the enemy still stands, so the shot
    // reaches one that is dead but present.
    tree.currentHealth = 0.0f;
    tree.TakeTowerDamage(50.0f);
    EXPECT_EQ(raised, 0);
}

// A building to place. One with targetAI false counts as fallen though its object still exists,
// while destroyed removes the object itself.
struct Spot {
    glm::vec3 position;
    bool targetAI;
    bool destroyed;
};

struct NearestCase {
    const char* name;
    std::vector<Spot> buildings;
    glm::vec3 from;
    int nearest; // index after the removals; -1 when none is left
    // How many entries the list keeps after the search has dropped the fallen and destroyed ones.
    std::size_t left;
};

// Where two fallen ones stand in a row, entries 0 and 1 go and the survivor moves from index 2 to
// 0. Removal that stepped over the entry after an erased one would leave two.
const NearestCase NearestCases[] = {
    {"EqualDistanceTheEarlierWins", {{{5, 0, 0}, true, false}, {{-5, 0, 0}, true, false}}, {0, 0, 0}, 0, 2},
    {"TheNearerWins", {{{9, 0, 0}, true, false}, {{0, 0, 3}, true, false}}, {0, 0, 0}, 1, 2},
    {"TwoFallenInARowBothGo",
     {{{1, 0, 0}, false, false}, {{2, 0, 0}, false, false}, {{8, 0, 0}, true, false}}, {0, 0, 0}, 0, 1},
    {"DestroyedObjectsGoToo", {{{1, 0, 0}, true, true}, {{6, 0, 0}, true, false}}, {0, 0, 0}, 0, 1},
    {"NoneLeft", {{{1, 0, 0}, false, false}}, {0, 0, 0}, -1, 0},
};

class NearestBuild : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestBuild, DropsWhatNoLongerStandsAndPicksTheNearest)
{
    const NearestCase& c = GetParam();
    NightGame game;
    game.PrepareRecord([](PlayerData& player) { FinishedTutorial(player, 0.1f, 1); });
    game.Start();
    game.Frames(1);
    std::vector<SceneRef<BuildingComponent>> list;
    for (const Spot& spot : c.buildings) {
        Platform::SceneObject& object = game.scene().CreateObject("Building");
        object.transform().SetPosition(spot.position);
        auto& building = object.AddComponent<BuildingComponent>();
        building.targetAI = spot.targetAI;
        list.emplace_back(&building);
        if (spot.destroyed) game.scene().Destroy(object);
    }
    // Destroy is completed by a frame, so the search meets references whose object is really gone.
    game.Frames(1);
    // The search prunes the list in place and its index refers to the pruned list, so the size is
    // checked after the call.
    const auto nearest = EnemyAISystem::NearestBuilding(list, c.from);
    EXPECT_EQ(list.size(), c.left);
    EXPECT_EQ(nearest ? static_cast<int>(*nearest) : -1, c.nearest);
}

INSTANTIATE_TEST_SUITE_P(Targets, NearestBuild, ::testing::ValuesIn(NearestCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 1.2 s of "SpawnRes" at dawn: out of the fight, and already a node in the dawn's save.
TEST(Dawn, AnEnemyTurningBackTakesNoHitsYieldsNothingAndIsANodeInTheSave)
{
    NightGame game;
    TwoEnemiesTonight(game);
    EnemyComponent& tree = Tree();
    const int id = tree.id;
    game.Seconds(3.0f); // let it walk away from where it woke
    auto& spawner = Bootstrap::GetSystem<EnemySpawnSystem>();
    // Dawn is announced by hand instead of waiting for the clock, so the position read next is the
    // one where the tree turned back.
    spawner.TimeOfDayChanged(true);
    const glm::vec3 stood = tree.transform().position();
    ASSERT_EQ(spawner.ConvertingCount(), 2);
    const float woods = Bootstrap::PlayerDataRecord().woods->count;
    // Five times the tree's full health: had the shot counted, the tree would be dead.
    tree.TakeTowerDamage(500.0f);
    Bootstrap::GetSystem<EnemiesHealthSystem>().TakeDamage(tree, EDamageType::playerDamage, 0.0f);
    EXPECT_EQ(tree.currentHealth, tree.maxHealth);
    EXPECT_EQ(Bootstrap::PlayerDataRecord().woods->count, woods);
    EXPECT_TRUE(Bootstrap::GameDataRecord().enemiesAI.empty());

    // Read while both enemies are still converting, so the save must already hold the finished
    // node.
    const PlayerData saved = game.StoredRecord();
    ASSERT_TRUE(saved.level->woodEnemies.empty());
    const LevelResource& node = saved.level->woodsResourcesEnemies.at(id);
    EXPECT_TRUE(node.active);
    // A survivor's node is active but no longer marked as an enemy, which keeps it from being
    // picked on a later night.
    EXPECT_FALSE(node.enemy);
    EXPECT_NEAR(node.pos.x, stood.x, 0.01f);
    EXPECT_NEAR(node.pos.z, stood.z, 0.01f);

    // Outlasts the 1.2 s conversion; the tree reference is not used after this.
    game.Seconds(1.3f);
    EXPECT_EQ(spawner.ConvertingCount(), 0);
    const GameData& data = Bootstrap::GameDataRecord();
    // The id doubles as the index into woods, so the bound is asserted before indexing.
    ASSERT_LT(static_cast<std::size_t>(id), data.woods.size());
    ASSERT_TRUE(data.woods[static_cast<std::size_t>(id)]);
    EXPECT_EQ(data.woods[static_cast<std::size_t>(id)]->id, id);
}

} // namespace
} // namespace Ostrel::Testing
