/*
 * Plays out whole scenes with one turret and one or two creatures, then checks what is left
 * standing. All tests share one project description and one type registry, while the fixture gives
 * each test a scene of its own. A test changes hit points, angles or flags before or between
 * stretches of simulated time, and then looks at the objects. Where something may be destroyed on
 * the way, the test takes a Ref beforehand, because the Ref turns false once the object is gone.
 */
#include "buildings/BuildingsTypes.h"
#include "buildings/Tower.h"
#include "buildings/TowerBullet.h"
#include "buildings/TowerHP.h"
#include "buildings/TowerTrigger.h"
#include "night/Enemy.h"
#include "night/EnemyHp.h"
#include "night/NightTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Scene.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/GameScene.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include <string>

// The free-standing turret set against the creature set, on the outpost of tests/fixtures/turrets:
// a creature walks from z = 14 along the axis through a turret at the origin (range 7) toward
// z = -4. The creature comes first in the scene, so it updates before the turret.
namespace Ostrel::Testing {
namespace {

const std::filesystem::path TurretFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "turrets";

const FixtureProject& Outpost()
{
    // The registry is built once and must be declared before the project, which keeps its address.
    // Statics are destroyed in reverse order, so the project also goes first.
    static const Platform::TypeRegistry types = [] {
        Platform::TypeRegistry r;
        Platform::RegisterPlatformTypes(r);
        RegisterNightTypes(r);
        RegisterBuildingsTypes(r);
        return r;
    }();
    static const FixtureProject project{
        .folder = TurretFixtures,
        .projectFile = TurretFixtures / "project.json",
        .templates = {},
        .scenes = std::nullopt,
        .types = &types,
        .beforeEachScene = {},
        .pickThroughPhysics = false,
    };
    return project;
}

// The accessors look their object up by path on each call, so they suit objects that still exist
// at that moment.
class Turrets : public ::testing::Test {
protected:
    Enemy& creature() { return outpost.Get<Enemy>("/Creature"); }
    EnemyHp& creatureHp() { return outpost.Get<EnemyHp>("/Creature/Bug"); }
    Tower& turret() { return outpost.Get<Tower>("/Turret"); }
    Platform::Transform& head() { return outpost.Object("/Turret/Head").transform(); }

    int Count(const std::string& name)
    {
        int n = 0;
        // Adds 1 for each root whose name matches exactly; objects below a root are not counted.
        for (const auto& root : outpost.scene().roots()) n += root->name() == name;
        return n;
    }

    // A second creature walking the same line, some metres behind the first.
    Platform::SceneObject& Follower(float z)
    {
        Platform::SceneObject& other = outpost.scene().Instantiate(outpost.Object("/Creature"), glm::vec3(0.0f, 0.0f, z));
        // With a name of its own, the copy cannot be mistaken for "/Creature" when the accessors
        // look up that path.
        other.SetName("Follower");
        return other;
    }

    GameScene outpost{Outpost()};
};

struct DuelCase {
    const char* name;
    int creatureHp;
    bool turretStands;
};

// Turrets already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TurretDuel : public Turrets, public ::testing::WithParamInterface<DuelCase> {};

TEST_P(TurretDuel, TheWeakerSideFalls)
{
    const DuelCase& c = GetParam();
    outpost.Get<EnemyHp>("/Creature/Bug").EnemyHP = c.creatureHp;
    Platform::Ref<Platform::SceneObject> creatureObject(outpost.Object("/Creature"));
    Platform::Ref<Platform::SceneObject> turretObject(outpost.Object("/Turret"));
    // Stops on the frame in which the turret goes. If it stands, all 960 frames are played.
    for (int frame = 0; frame < 16 * 60 && turretObject; ++frame) outpost.Frames(1);
    // Counted before the wait below, which is longer than the effect's 3 s life.
    const int rubble = Count("Rubble");
    // Six seconds outlast both the 5 s a dead creature stays and the 3 s of the destruction
    // effect.
    outpost.Seconds(6.0f);
    if (c.turretStands) {
        // Three bolts of 10 on 30 hit points, before the creature comes near enough to spit.
        ASSERT_TRUE(turretObject);
        // 20 is the turret's full strength, so not a single spit has landed.
        EXPECT_EQ(outpost.Get<TowerHP>("/Turret/Body").CastleHp, 20);
        EXPECT_FALSE(creatureObject) << "a dead creature goes after 5 s";
        EXPECT_FALSE(turret().target) << "the turret let go of the dead creature";
    } else {
        // Four spits of 5 on 20 hit points bring the turret down; the creature walks on to its end.
        EXPECT_FALSE(turretObject);
        EXPECT_EQ(rubble, 1) << "one destruction effect where the turret stood";
        EXPECT_EQ(Count("Rubble"), 0) << "the effect goes after 3 s";
        ASSERT_TRUE(creatureObject);
        EXPECT_LT(creatureHp().EnemyHP, c.creatureHp) << "the turret fired back";
        EXPECT_FALSE(creature().EnemyTarget);
        EXPECT_EQ(creature().Speed, 1.5f) << "the creature stood on before a castle that is gone";
        EXPECT_EQ(creature().curWaypointIndex, 1);
    }
}

// Only the creature's hit points differ: 30 are used up by three bolts of 10, while 100000 would
// take 10000 bolts, far more than the turret can fire before it falls.
const DuelCase DuelCases[] = {
    {"TheTurretShootsTheCreatureDown", 30, true},
    {"TheCreatureShootsTheTurretDown", 100000, false},
};

INSTANTIATE_TEST_SUITE_P(Outpost, TurretDuel, ::testing::ValuesIn(DuelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Turrets, TheHeadFacesTheTargetOnTheLevelAndTurnsBackToItsRestWithout)
{
    // The angle has to be set before the frame below, after which homeY is expected to hold it as
    // the rest position.
    head().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    outpost.Frames(1);
    EXPECT_FLOAT_EQ(turret().homeY, 30.0f);
    outpost.Seconds(5.0f); // the creature is in range, well above the ground plane of the head's turn
    ASSERT_TRUE(turret().target);
    const glm::vec3 aimed = head().forward();
    EXPECT_NEAR(aimed.y, 0.0f, 1e-4f) << "the head only turns about the vertical";
    EXPECT_GT(aimed.z, 0.99f) << "the head faces the creature at +z";

    // Far more than the creature's hit points, so it dies at once and the turret is left without a
    // target.
    creatureHp().Dmg(1000);
    outpost.Seconds(8.0f);
    EXPECT_FALSE(turret().target);
    EXPECT_NEAR(head().localEulerAngles().y, 30.0f, 0.5f);
}

TEST_F(Turrets, TheTurretKeepsItsFirstTargetAndThenTakesOneAlreadyInside)
{
    // The copy is made before the first creature is strengthened on the next line, so it has the
    // fixture's 30 hit points, which the check below relies on.
    Platform::SceneObject& follower = Follower(16.0f);
    // Enough hit points to keep the first creature alive through the 6.5 s of fire.
    outpost.Get<EnemyHp>("/Creature/Bug").EnemyHP = 1000;
    outpost.Seconds(6.5f); // both inside the range, the follower 2 m behind
    Platform::Transform& followerBug = follower.Find("Bug")->transform();
    ASSERT_EQ(turret().target.Get(), &outpost.Object("/Creature/Bug").transform());
    EXPECT_EQ(follower.Find("Bug")->GetComponent<EnemyHp>()->EnemyHP, 30) << "only the first one is shot at";

    // The creature is dead but its object is still in the scene three frames later. The follower
    // entered the range earlier, so the turret has to find it among those already inside and
    // cannot wait for a new entry.
    creatureHp().EnemyHP = 0;
    outpost.Frames(3);
    EXPECT_EQ(turret().target.Get(), &followerBug) << "the turret ignored a creature standing in its range";
}

TEST_F(Turrets, ABoltWhoseTargetWentLandsWhereTheTargetWasOnce)
{
    outpost.Seconds(5.0f);
    ASSERT_TRUE(turret().target);
    TowerBullet* flying = nullptr;
    // Looks after every single frame, for at most 60 frames, so that a bolt is caught while still
    // on its way; spent ones cannot lose a target any more.
    for (int frame = 0; frame < 60 && !flying; ++frame) {
        outpost.Frames(1);
        for (TowerBullet* bolt : outpost.scene().FindObjectsOfType<TowerBullet>())
            if (!bolt->spent()) flying = bolt;
    }
    ASSERT_NE(flying, nullptr);
    Platform::Ref<Platform::SceneObject> bolt(flying->sceneObject());
    // Copied by value now, because the transform goes with the creature on the next line.
    const glm::vec3 last = outpost.Object("/Creature/Bug").transform().position();
    outpost.scene().Destroy(outpost.Object("/Creature"));
    outpost.Frames(1);
    outpost.Seconds(1.0f);
    EXPECT_FALSE(bolt) << "the bolt never landed";
    EXPECT_EQ(Count("Spark"), 1) << "one impact effect where the target was";
    for (const auto& root : outpost.scene().roots())
        if (root->name() == "Spark") {
            EXPECT_LT(glm::distance(root->transform().position(), last), 0.5f);
        }
    // Together with the second above this makes 4 s, past the effect's 3 s life.
    outpost.Seconds(3.0f);
    EXPECT_EQ(Count("Spark"), 0) << "the effect goes after 3 s";
}

TEST_F(Turrets, ACatcherFightsThroughItsClipNotWithBolts)
{
    turret().Catcher = true;
    outpost.Seconds(5.0f);
    ASSERT_TRUE(turret().target);
    EXPECT_TRUE(outpost.scene().FindObjectsOfType<TowerBullet>().empty());
    // Read only after the 5 s, so whatever happened to the creature before does not count and the
    // difference of 10 comes from the one GetDamage call.
    const int hp = creatureHp().EnemyHP;
    turret().GetDamage();
    EXPECT_EQ(creatureHp().EnemyHP, hp - 10);
    creatureHp().Dmg(1000);
    outpost.Frames(2);
    EXPECT_FALSE(turret().target) << "a catcher drops a dead target";
}

} // namespace
} // namespace Ostrel::Testing
