/*
 * Tests how a tower finds, keeps and shoots targets. Enemies are placed at chosen distances from
 * the tower, frames are run, and the tests read either the tower's attackTarget or the sums kept
 * by DamageTaken. Searching works before the tower is built, while firing needs it built, so most
 * tests build first and spawn afterwards. An enemy loses health here only if a DamageTaken watches
 * it.
 */
#include "buildings/BuildingsLevel.h"

#include "platform/core/Scene.h"
#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// Tower 0 of the real level (search radius 9) against fixture enemies: objects on the enemy layer
// with an EnemyComponent, whose tower damage a test handler applies in place of the night's health
// system.
namespace Ostrel::Testing {
namespace {

// Sums the tower damage an enemy receives; at zero health the enemy is gone.
struct DamageTaken {
    float total = 0.0f;
    int shots = 0;
    // The handler keeps a pointer to this object, so it must stay in place as long as the enemy
    // can still be shot.
    void Watch(EnemyComponent& enemy)
    {
        enemy.OnTakeDamageEvent.Add([this](EnemyComponent& hit, EDamageType type, float damage) {
            if (type != EDamageType::towerDamage) return;
            total += damage;
            ++shots;
            hit.currentHealth -= damage;
            // Comes last in the handler, as the enemy must not be touched once it is destroyed.
            if (hit.currentHealth <= 0.0f) hit.scene().Destroy(hit.sceneObject());
        });
    }
};

class TowerAttack : public ::testing::Test {
protected:
    // Offsets along x only, so distance can be compared directly with the search radius of 9: 8 is
    // in range and 20 is out.
    glm::vec3 Near(const TowerComponent& tower, float distance)
    {
        return tower.transform().position() + glm::vec3(distance, 0.0f, 0.0f);
    }

    Platform::Testing::TempFolder folder;
    std::filesystem::path data = folder.Path() / "data";
};

struct RateCase {
    const char* name;
    float attackSpeed;
    float damage;
    float seconds;
    float expected;
};

class TowerFireRate : public TowerAttack, public ::testing::WithParamInterface<RateCase> {};

// Two shots a second of 25 over 2 seconds give 100, and one a second over 3 gives 75. The enemy
// appears after the build, so no shot goes uncounted before Watch is attached.
TEST_P(TowerFireRate, DamagePerSecondIsShotsPerSecondTimesDamage)
{
    const RateCase& c = GetParam();
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    level.Build(tower);
    tower.attackSpeed = c.attackSpeed;
    tower.damage = c.damage;
    EnemyComponent& enemy = level.SpawnEnemy(Near(tower, 4.0f));
    // Far more health than the shots can take, so the target lasts for the whole measurement.
    enemy.maxHealth = 1e6f;
    DamageTaken taken;
    taken.Watch(enemy);
    level.Frames(1);
    // The added 0.3 seconds stay below the 0.5 second interval of the fastest case, so they make
    // room for the last hit without adding another shot.
    level.Seconds(c.seconds + 0.1f + 0.2f); // the search, then the last shot's flight
    EXPECT_EQ(taken.total, c.expected);
}

const RateCase RateCases[] = {
    {"TwoShotsASecondOfTwentyFive", 2.0f, 25.0f, 2.0f, 100.0f},
    {"OneShotASecond", 1.0f, 25.0f, 3.0f, 75.0f},
    {"ZeroSpeedNeverFires", 0.0f, 25.0f, 2.0f, 0.0f},
};

INSTANTIATE_TEST_SUITE_P(RealLevel, TowerFireRate, ::testing::ValuesIn(RateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The debris at 2 and the dead enemy at 2.5 are both nearer than the living one at 6. A search
// that settled for the nearest object on the layer would end up without a usable target.
TEST_F(TowerAttack, DebrisAndTheDeadOnTheEnemyLayerDoNotBlindTheTower)
{
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    level.Build(tower);
    level.SpawnDebris(Near(tower, 2.0f));
    EnemyComponent& dead = level.SpawnEnemy(Near(tower, 2.5f));
    level.Frames(1);
    dead.currentHealth = 0.0f;
    EnemyComponent& living = level.SpawnEnemy(Near(tower, 6.0f));
    level.Seconds(0.3f);
    EXPECT_EQ(tower.attackTarget.Get(), &living);
}

// Range and distance count when a target is chosen, not while it is held. Nothing watches these
// enemies, so shots do not wear the first one down and only Destroy removes it.
TEST_F(TowerAttack, ItKeepsItsFirstTargetUntilThatOneIsGone)
{
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    level.Build(tower);
    EnemyComponent& first = level.SpawnEnemy(Near(tower, 8.0f));
    level.Seconds(0.3f);
    ASSERT_EQ(tower.attackTarget.Get(), &first);
    EnemyComponent& nearer = level.SpawnEnemy(Near(tower, 2.0f));
    first.transform().SetPosition(Near(tower, 20.0f)); // out of range, still shot at
    level.Seconds(0.5f);
    EXPECT_EQ(tower.attackTarget.Get(), &first);
    // The reference first must not be used after this call.
    level.scene().Destroy(first.sceneObject());
    level.Seconds(0.3f);
    EXPECT_EQ(tower.attackTarget.Get(), &nearer);
}

TEST_F(TowerAttack, AnUnbuiltTowerFindsButNeverFiresAndOnceBuiltShootsWhatItFound)
{
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    EnemyComponent& enemy = level.SpawnEnemy(Near(tower, 3.0f));
    enemy.maxHealth = 1e6f;
    DamageTaken taken;
    taken.Watch(enemy);
    level.Seconds(2.0f);
    EXPECT_EQ(tower.attackTarget.Get(), &enemy);
    EXPECT_EQ(taken.shots, 0);
    level.Build(tower);
    level.Seconds(1.5f);
    // Shots may already land during the time Build spends waiting, so only their presence is
    // checked, not a number.
    EXPECT_GT(taken.shots, 0);
}

TEST_F(TowerAttack, AnEnemyWalkingIntoRangeIsShotDead)
{
    BuildingsLevel level(data);
    TowerComponent& tower = level.Tower(0);
    level.Build(tower);
    EnemyComponent& enemy = level.SpawnEnemy(Near(tower, 20.0f));
    // A plain reference would dangle once the enemy is shot; the Ref turns false instead and ends
    // the loop below.
    Platform::Ref<EnemyComponent> walker(&enemy);
    DamageTaken taken;
    taken.Watch(enemy);
    level.Seconds(0.5f);
    EXPECT_EQ(tower.attackTarget.Get(), nullptr) << "out of range";
    // The enemy walks 3 units a second from 20 to 3 units away. It crosses the radius of 9 after
    // 11 units, about 220 frames, and the limit of 600 frames keeps a tower that never fires from
    // hanging the test.
    for (int frame = 0; frame < 600 && walker; ++frame) {
        const glm::vec3 p = walker->transform().position();
        if (p.x > tower.transform().position().x + 3.0f) walker->transform().SetPosition(p - glm::vec3(3.0f / 60.0f, 0, 0));
        level.Frames(1);
    }
    EXPECT_FALSE(walker) << "four shots of 25 take its 100 health";
    EXPECT_EQ(taken.shots, 4);
    level.Seconds(0.3f);
    EXPECT_EQ(tower.attackTarget.Get(), nullptr);
}

} // namespace
} // namespace Ostrel::Testing
