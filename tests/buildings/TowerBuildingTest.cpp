/*
 * Follows towers through payment, completion, fall, rebuilding and restart. A tower takes several
 * resources at once, so its counters, labels and stored arrays run in parallel, with wood at index
 * 0 and stone at index 1 for tower 0. Tests pay by standing in the trigger zone, raise damage
 * events directly, and compare the live tower with the saved record. Changes of state are checked
 * right after a hit, but movements of the body only after frames have run.
 */
#include "buildings/BuildingsLevel.h"

#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Text.h"
#include "world/BuildingComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Tower 0 of the real level costs 8 wood and 6 stone (14 pieces, 48 construction parts), has 200
// health, and opens tower 1 and fence 0; tower 1 costs 15 wood and 10 stone and opens tower 2.
namespace Ostrel::Testing {
namespace {

std::string Label(const TowerComponent& tower, std::size_t i) { return tower.countTexts.at(i)->text; }

// Handlers run inside Raise, so a fall is visible as soon as this returns. At the default 10
// damage, twenty hits use up 200 health.
void Hit(TowerComponent& tower, int times, float damage = 10.0f)
{
    EnemyComponent enemy;
    enemy.attackDamage = damage;
    for (int i = 0; i < times; ++i) tower.OnTakeDamageEvent.Raise(tower, enemy);
}

// Returns a copy, so it can be called on a temporary from StoredJson. The keys must exist, because
// operator[] on a const JSON object does not add missing ones.
nlohmann::ordered_json StoredTower(const nlohmann::ordered_json& stored, int id)
{
    return stored["level"]["towersDictionary"][std::to_string(id)];
}

class TowerBuilding : public ::testing::Test {
protected:
    Platform::Testing::TempFolder folder;
    std::filesystem::path data = folder.Path() / "data";
};

// The player has more wood than needed and less stone. Payment takes 8 of the 10 wood and the
// single stone, leaving the labels at 0 and 5. Running out of one kind does not hold up the other,
// and the tower stays unbuilt until both are complete.
TEST_F(TowerBuilding, EachTickSendsOnePieceOfEveryKindStillOwed)
{
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    level.Give(EResources::wood, 10.0f);
    level.Give(EResources::stone, 1.0f);
    level.StandIn(tower.triggerCollider->transform());
    level.Seconds(0.12f);
    EXPECT_EQ((*tower.sendedResources)[0], 1);
    EXPECT_EQ((*tower.sendedResources)[1], 1) << "the first tick sends wood and stone";
    EXPECT_EQ(Label(tower, 0), "8") << "labels count landings, not launches";
    level.Seconds(2.0f);
    EXPECT_EQ(level.Held(EResources::wood), 2.0f);
    EXPECT_EQ(level.Held(EResources::stone), 0.0f);
    EXPECT_EQ(Label(tower, 0), "0");
    EXPECT_EQ(Label(tower, 1), "5");
    EXPECT_FALSE(tower.builded);
    const auto stored = StoredTower(StoredJson(data), 0);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(stored["sendedResources"], (nlohmann::ordered_json{8, 1}));
    EXPECT_EQ(stored["currentResources"], (nlohmann::ordered_json{8, 1}));
    EXPECT_GT(stored["currentBuildPartIndex"].get<int>(), 0) << "construction parts fly with the payment";
}

TEST_F(TowerBuilding, ABuiltTowerStandsAsARestoredOneDoesAndOpensTheNextSites)
{
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    const int navBefore = level.navMeshRequests;
    level.Build(tower);
    // Gives the body time to settle at its final height before it is measured.
    level.Seconds(0.5f);
    EXPECT_TRUE(tower.healthCollider->enabled()) << "enemies can hit it";
    EXPECT_NEAR(tower.tower->position().y, 0.1f, 1e-3f) << "the body stands at its height";
    EXPECT_TRUE(tower.muzzle->sceneObject().activeInHierarchy());
    EXPECT_FALSE(tower.triggerCollider->sceneObject().activeSelf());
    EXPECT_TRUE(tower.buildingComponent->targetAI);
    EXPECT_TRUE(std::any_of(level.game().buildings.begin(), level.game().buildings.end(),
                            [&](const auto& b) { return b.Get() == tower.buildingComponent.Get(); }));
    EXPECT_EQ(level.navMeshRequests, navBefore + 1);
    EXPECT_EQ(level.player().towerCount, 1);
    EXPECT_TRUE(level.Tower(1).triggerCollider->sceneObject().activeSelf());
    EXPECT_TRUE(level.Fence(0).fenceBuildZone->sceneObject().activeSelf());
    const auto stored = StoredJson(data);
    EXPECT_TRUE(StoredTower(stored, 0)["builded"].get<bool>());
    EXPECT_EQ(StoredTower(stored, 0)["currentHealth"].get<float>(), 200.0f);
    EXPECT_TRUE(StoredTower(stored, 1)["available"].get<bool>());
    EXPECT_TRUE(stored["level"]["fencesDictionary"]["0"]["available"].get<bool>());
    EXPECT_EQ(stored["towerCount"], 1);
}

// Tower 1 is built first, so the link from tower 0 meets a site that is already finished. Opening
// its zone again would let the player pay for a standing tower.
TEST_F(TowerBuilding, ALinkNeverReopensASiteThatAlreadyStands)
{
    BuildingsLevel level(data);
    level.Build(level.Tower(1));
    level.Build(level.Tower(0));
    EXPECT_FALSE(level.Tower(1).triggerCollider->sceneObject().activeSelf()) << "tower 1 stands; nothing to pay";
    EXPECT_TRUE(level.Tower(1).builded);
    EXPECT_EQ(level.player().towerCount, 2);
}

TEST_F(TowerBuilding, TheTwentiethHitSinksItAndTheSiteAsksTheFullCostAgain)
{
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    level.Build(tower);
    level.Seconds(0.5f);
    const int navBefore = level.navMeshRequests;
    // 19 hits of 10 leave 10 of the 200 health, so the next hit is exactly the one that reaches
    // zero.
    Hit(tower, 19);
    EXPECT_TRUE(tower.builded);
    EXPECT_EQ(tower.currentHealth, 10.0f);
    EXPECT_EQ(StoredTower(StoredJson(data), 0)["currentHealth"].get<float>(), 10.0f);
    Hit(tower, 1);
    EXPECT_FALSE(tower.builded);
    EXPECT_EQ(level.navMeshRequests, navBefore + 1) << "the navmesh is told at the fall itself";
    Hit(tower, 1);
    // Health is back at 200 from the fall; if the extra hit counted, it would read 190.
    EXPECT_EQ(tower.currentHealth, 200.0f) << "a hit on the fallen tower changes nothing";
    // The fall is decided at once, but the body needs these frames to sink about 5 units from its
    // standing height of 0.1.
    level.Seconds(1.2f);
    EXPECT_LT(tower.tower->position().y, -4.9f) << "the body sank";
    EXPECT_FALSE(tower.healthCollider->enabled());
    EXPECT_FALSE(tower.muzzle->sceneObject().activeSelf());
    EXPECT_TRUE(tower.triggerCollider->sceneObject().activeSelf());
    EXPECT_EQ(Label(tower, 0), "8");
    EXPECT_EQ(Label(tower, 1), "6");
    EXPECT_EQ(level.player().towerCount, 0);
    const auto stored = StoredTower(StoredJson(data), 0);
    EXPECT_FALSE(stored["builded"].get<bool>());
    EXPECT_EQ(stored["currentResources"], (nlohmann::ordered_json{0, 0}));
    // Back at 0, so the construction parts start from the first one when the site is paid again.
    EXPECT_EQ(stored["currentBuildPartIndex"], 0);

    // The new payment is saved with its counts.
    level.Give(EResources::wood, 1.0f);
    level.StandIn(tower.triggerCollider->transform());
    level.Seconds(0.15f);
    EXPECT_EQ(StoredTower(StoredJson(data), 0)["sendedResources"], (nlohmann::ordered_json{1, 0}));
}

// Built, fallen and built again, the tower is counted once: 1 - 1 + 1. After the restart one more
// hit takes it from 200 to 190, which shows that a restored tower still answers damage events.
TEST_F(TowerBuilding, BuiltDestroyedRebuiltAndRestoredItHasFullHealthAndTakesHits)
{
    {
        BuildingsLevel level(data);
        TowerComponent& tower = level.Tower(0);
        level.Build(tower);
        Hit(tower, 20);
        ASSERT_FALSE(tower.builded);
        // Lets the first body finish sinking before the site is paid for again.
        level.Seconds(1.2f);
        level.Build(tower);
    }
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    EXPECT_TRUE(tower.builded);
    EXPECT_EQ(tower.currentHealth, 200.0f);
    EXPECT_EQ(level.player().towerCount, 1);
    Hit(tower, 1);
    EXPECT_EQ(tower.currentHealth, 190.0f);
}

} // namespace
} // namespace Ostrel::Testing
