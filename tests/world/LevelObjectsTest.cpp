/*
 * Builds fences, towers and enemies by hand and checks what waking does to their fields and which
 * hits they report. In each test the object is put together outside the scene, its fields are
 * filled in, and only then is it given to the scene through Adopt, so the checks that follow see
 * the state the component made of those values. Hits are then made by calling OnTriggerEnter or
 * TakeTowerDamage directly, and listeners write them to a local list that is compared as a whole.
 */
#include "data/signals/SignalRegistry.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "world/EnemyComponent.h"
#include "world/FenceComponent.h"
#include "world/TowerComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

// A scene of hand-made objects with the fixture level's tags; no physics steps run, so trigger
// contacts are handed to the components directly.
class LevelObjects : public ::testing::Test {
protected:
    LevelObjects()
        : scene(Platform::LoadProjectSettings(std::filesystem::path(OSTREL_TEST_FIXTURES) / "level" / "project.json"))
    {}
    // SignalRegistry is reached statically and so outlasts the fixture, while the haptic
    // subscription below holds a reference to a local of its test body. Clearing here keeps one
    // test's listeners from being called in the next.
    ~LevelObjects() override { SignalRegistry::Clear(); }

    // An enemy weapon collider below a root, with an enemy on the root or not.
    Platform::BoxCollider& Weapon(bool rootIsEnemy, const std::string& tag = "EnemyWeapon")
    {
        // The collider sits two levels below the root, so a component handed it has to climb past
        // Arm to find the enemy. Each call makes a fresh Attacker, so an earlier weapon cannot
        // affect a later one.
        Platform::SceneObject& root = scene.CreateObject("Attacker");
        if (rootIsEnemy) root.AddComponent<EnemyComponent>();
        Platform::SceneObject& arm = scene.CreateObject("Arm", &root);
        Platform::SceneObject& weapon = scene.CreateObject("Weapon", &arm);
        weapon.SetTag(tag);
        return weapon.AddComponent<Platform::BoxCollider>();
    }

    Platform::Scene scene;
};

TEST_F(LevelObjects, AFenceWakesEmptyAtFullHealthAndTakesHitsOnlyFromEnemyWeapons)
{
    // The reference to the component stays good after the move into Adopt, because only the owning
    // pointer moves and not the object.
    auto site = std::make_unique<Platform::SceneObject>("Fence");
    auto& fence = site->AddComponent<FenceComponent>();
    fence.maxHealth = 150.0f;
    // Starts at a value other than zero so that the reset on waking shows.
    fence.currentResources = 3;
    fence.enemyAttackTag = "EnemyWeapon";
    Platform::SceneObject& plank = site->CreateChild("Plank");
    plank.transform().SetLocalPosition({1.0f, 0.5f, 0.0f});
    plank.transform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
    fence.partsTransform.emplace_back(&plank.transform());
    // Moved after the plank was listed but before adoption, so the expected start position also
    // shows that it is read at waking.
    site->transform().SetLocalPosition({4.0f, 0.0f, 2.0f});
    scene.Adopt(std::move(site));

    EXPECT_EQ(fence.currentHealth, 150.0f);
    EXPECT_EQ(fence.currentResources, 0);
    EXPECT_TRUE(fence.sendedRes.empty());
    ASSERT_EQ(fence.partsStartPos.size(), 1u);
    // This is a world position: local (1, 0.5, 0) plus the site's (4, 0, 2) gives (5, 0.5, 2), as
    // the site is not rotated. The angle is in degrees and gets a tolerance for rounding.
    EXPECT_EQ(fence.partsStartPos[0], glm::vec3(5.0f, 0.5f, 2.0f));
    EXPECT_NEAR(fence.partsStartRotation[0].z, 10.0f, 1e-3f);

    std::vector<std::string> hits;
    fence.OnTakeDamageEvent.Add([&](FenceComponent&, EnemyComponent& enemy) { hits.push_back(enemy.sceneObject().name()); });
    fence.OnTriggerEnter(Weapon(false));               // tagged, but nobody's weapon
    fence.OnTriggerEnter(Weapon(true, "PlayerWeapon")); // an enemy, but not its weapon
    EXPECT_TRUE(hits.empty());
    fence.OnTriggerEnter(Weapon(true));
    // The name is that of the root carrying the enemy, not that of the collider that touched the
    // fence.
    EXPECT_EQ(hits, std::vector<std::string>{"Attacker"});
}

TEST_F(LevelObjects, ATowerWakesWithZeroCountsPerKindAndKeepsItsHealth)
{
    auto site = std::make_unique<Platform::SceneObject>("Tower");
    auto& tower = site->AddComponent<TowerComponent>();
    tower.resTypes = {EResources::wood, EResources::stone, EResources::gold};
    tower.costs = {10, 6, 2};
    tower.currentHealth = 37.0f;
    scene.Adopt(std::move(site));

    // One zero for each entry of resTypes, in both lists. The total requirement is the sum of the
    // costs, 10 + 6 + 2 = 18.
    EXPECT_EQ(*tower.currentResources, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(*tower.sendedResources, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(tower.allResRequirements, 18);
    // Unlike the fence, which is filled up on waking, the tower leaves a health of 37 as it was
    // set.
    EXPECT_EQ(tower.currentHealth, 37.0f);
}

TEST_F(LevelObjects, AnEnemyReportsSwordHitsWithAHapticAndTowerShotsOnlyWhileAlive)
{
    auto body = std::make_unique<Platform::SceneObject>("Enemy");
    auto& enemy = body->AddComponent<EnemyComponent>();
    enemy.playerWeaponTag = "PlayerWeapon";
    scene.Adopt(std::move(body));
    scene.RunStarts();

    std::vector<std::string> journal;
    enemy.OnTakeDamageEvent.Add([&](EnemyComponent&, EDamageType type, float damage) {
        journal.push_back(std::string(type == EDamageType::playerDamage ? "player " : "tower ") + std::to_string(int(damage)));
    });
    SignalRegistry::Get<HapticSignal>()->Subscribe([&](EHapticType type) {
        journal.push_back(type == EHapticType::hittingTheEnemy ? "haptic hit" : "haptic other");
    });

    enemy.OnTriggerEnter(Weapon(false, "EnemyWeapon"));
    enemy.OnTriggerEnter(Weapon(false, "PlayerWeapon"));
    enemy.TakeTowerDamage(25.0f);
    // Zero health alone silences the second, otherwise identical shot.
    enemy.currentHealth = 0.0f;
    enemy.TakeTowerDamage(25.0f);
    // The enemy-tagged collider leaves no entry. A sword hit is reported with damage 0 and its
    // haptic comes after the damage event, so swapping the two would fail here. The first tower
    // shot adds no haptic.
    EXPECT_EQ(journal, (std::vector<std::string>{"player 0", "haptic hit", "tower 25"}));
}

} // namespace
} // namespace Ostrel::Testing
