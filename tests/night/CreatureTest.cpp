/*
 * Drives the creature, its hit points and its projectile on objects made by the tests inside a
 * started game. The fixture starts the game, its helpers build creatures, waypoints and castles,
 * and the tests advance time by frames or seconds. Contacts are made by calling OnTriggerEnter by
 * hand, which fixes the moment of a hit without relying on physics.
 */
#include "night/Enemy.h"
#include "night/EnemyBullet.h"
#include "night/EnemyHp.h"
#include "night/NightGame.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "world/CreatureTarget.h"

#include <gtest/gtest.h>

// The free-standing creature set (no game system uses it) on a scene of its own objects.
namespace Ostrel::Testing {
namespace {

// A target that only adds up the damage it receives. It never falls by itself, so a test decides
// when the castle counts as destroyed.
class CastleHp : public Platform::Component, public CreatureTarget {
    OSTREL_TYPE(CastleHp)
public:
    template <class V>
    void Fields(V&)
    {}
    int taken = 0;
    void Dmg_2(int damage) override { taken += damage; }
};

class Creatures : public ::testing::Test {
protected:
    // The record has to be prepared before Start, which reads it.
    void SetUp() override
    {
        game.PrepareRecord([](PlayerData& player) { FinishedTutorial(player, 0.1f, 1); });
        game.Start();
        game.Frames(1);
    }

    Platform::Transform& Point(glm::vec3 at)
    {
        Platform::SceneObject& object = game.scene().CreateObject("Waypoint");
        object.transform().SetPosition(at);
        return object.transform();
    }

    // The hit points sit on a child object linked through Enemybug. All links, the speed and the
    // path are set before the next frame, so the creature's own start finds them. The waypoints
    // are separate objects without a parent and do not move along with the creature.
    Enemy& Creature(glm::vec3 at, std::vector<glm::vec3> path)
    {
        Platform::SceneObject& object = game.scene().CreateObject("Creature");
        object.transform().SetPosition(at);
        Platform::SceneObject& bug = game.scene().CreateObject("Bug", &object);
        bug.AddComponent<EnemyHp>();
        Enemy& creature = object.AddComponent<Enemy>();
        creature.Enemybug = &bug;
        creature.Speed = 6.0f;
        for (glm::vec3 p : path) creature.waypoints.emplace_back(&Point(p));
        return creature;
    }

    // Carries the tag, a collider to hand to OnTriggerEnter, and a component that takes the
    // damage.
    Platform::SceneObject& Castle(glm::vec3 at)
    {
        Platform::SceneObject& object = game.scene().CreateObject("Castle");
        object.SetTag("Castle");
        object.transform().SetPosition(at);
        object.AddComponent<Platform::BoxCollider>();
        object.AddComponent<CastleHp>();
        return object;
    }

    NightGame game;
};

TEST_F(Creatures, WalkTheWaypointsWithoutOvershootingThenStand)
{
    Enemy& creature = Creature({100, 0, 100}, {{100, 0, 103}, {104, 0, 103}});
    game.Seconds(0.3f); // 1.8 m: short of the first point
    EXPECT_NEAR(creature.transform().position().z, 101.8f, 0.15f);
    EXPECT_EQ(creature.curWaypointIndex, 0);
    game.Seconds(2.0f);
    // The index equals the number of waypoints once all are passed. The path is 3 m and then 4 m,
    // which takes about 1.2 s at 6 m/s, so 2.3 s in total is ample.
    EXPECT_EQ(creature.curWaypointIndex, 2);
    // A point counts as passed within half a metre; after the last one it stands there.
    const glm::vec3 stood = creature.transform().position();
    EXPECT_LT(glm::distance(stood, glm::vec3(104, 0, 103)), Enemy::WaypointReach);
    game.Seconds(0.5f);
    EXPECT_EQ(creature.transform().position(), stood);
}

TEST_F(Creatures, StopAtACastleHurtItAndWalkOnWhenItFalls)
{
    Enemy& creature = Creature({100, 0, 100}, {{100, 0, 130}});
    Platform::SceneObject& castle = Castle({100, 0, 104});
    game.Frames(1);
    creature.OnTriggerEnter(*castle.GetComponent<Platform::BoxCollider>());
    EXPECT_EQ(creature.Speed, 0.0f);
    const glm::vec3 stopped = creature.transform().position();
    game.Seconds(0.5f);
    EXPECT_EQ(creature.transform().position(), stopped);
    creature.GetDamage();
    creature.GetDamage();
    // Two calls of GetDamage at 10 each.
    EXPECT_EQ(castle.GetComponent<CastleHp>()->taken, 20);

    // The changed tag alone tells the creature that its target has fallen. On the next frame it
    // drops the target and gets back the speed it had before stopping.
    castle.SetTag("Castle_Destroyed");
    game.Frames(1);
    EXPECT_EQ(creature.Speed, 6.0f);
    EXPECT_FALSE(creature.EnemyTarget);
    game.Seconds(0.5f);
    EXPECT_GT(creature.transform().position().z, stopped.z + 2.0f);
}

TEST_F(Creatures, AtZeroHitPointsTheBodyIsDeadAndGoesAfterFiveSeconds)
{
    Enemy& creature = Creature({100, 0, 100}, {{100, 0, 130}});
    // The reference turns false once the object is freed, so it can still be tested when the
    // creature itself may no longer be touched.
    Platform::Ref<Platform::SceneObject> body(creature.sceneObject());
    game.Frames(1);
    EnemyHp& hp = *creature.Enemy_Hp;
    hp.Dmg(30);
    game.Frames(2);
    EXPECT_TRUE(hp.sceneObject().CompareTag("Dead"));
    EXPECT_EQ(creature.Speed, 0.0f);
    // With the two frames above this is just short of five seconds; the 0.4 s below carries it
    // past.
    game.Seconds(4.8f);
    EXPECT_TRUE(body);
    game.Seconds(0.4f);
    EXPECT_FALSE(body);
}

TEST_F(Creatures, AProjectileHurtsTheTargetItReachesOrLandsWhereTheTargetWas)
{
    Enemy& creature = Creature({100, 0, 100}, {});
    Platform::SceneObject& castle = Castle({100, 0, 106});
    Platform::SceneObject& shotTemplate = game.scene().CreateObject("Shot");
    shotTemplate.AddComponent<EnemyBullet>().Speed = 20.0f;
    // The template is switched off so that it does not fly itself. Its copies start switched off
    // too, which is why the searches below include inactive objects and each shot is activated by
    // hand.
    shotTemplate.SetActive(false);
    creature.bullet = &shotTemplate;
    creature.shootElement = &creature.transform();
    game.Frames(1);
    creature.OnTriggerEnter(*castle.GetComponent<Platform::BoxCollider>());
    creature.Shooting();
    Platform::SceneObject* shot = nullptr;
    for (EnemyBullet* flying : game.scene().FindObjectsOfType<EnemyBullet>(true))
        if (&flying->sceneObject() != &shotTemplate) shot = &flying->sceneObject();
    ASSERT_NE(shot, nullptr);
    shot->SetActive(true);
    EnemyBullet& bullet = *shot->GetComponent<EnemyBullet>();
    ASSERT_EQ(bullet.target.Get(), &castle.transform());
    game.Frames(3);
    bullet.OnTriggerEnter(*castle.GetComponent<Platform::BoxCollider>());
    EXPECT_EQ(castle.GetComponent<CastleHp>()->taken, 10);
    bullet.OnTriggerEnter(*castle.GetComponent<Platform::BoxCollider>());
    EXPECT_EQ(castle.GetComponent<CastleHp>()->taken, 10) << "one projectile, one hit";

    creature.Shooting();
    Platform::Ref<Platform::SceneObject> second;
    // The first shot is compared by address only and not dereferenced here.
    for (EnemyBullet* flying : game.scene().FindObjectsOfType<EnemyBullet>(true))
        if (&flying->sceneObject() != &shotTemplate && &flying->sceneObject() != shot) second = &flying->sceneObject();
    ASSERT_TRUE(second);
    second->SetActive(true);
    game.Frames(2);
    // The target disappears in mid-flight. At 20 m/s the 6 m take 0.3 s, so after a second the
    // projectile must have reached the place where the castle stood and be gone.
    game.scene().Destroy(castle);
    game.Seconds(1.0f);
    EXPECT_FALSE(second) << "the projectile never landed";
}

} // namespace
} // namespace Ostrel::Testing
