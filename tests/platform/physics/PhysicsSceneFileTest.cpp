#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/loop/Engine.h"
#include "platform/loop/SceneFactory.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Ostrel::Platform {
namespace {

using Testing::TriggerJournal;

const std::filesystem::path Root = std::filesystem::path(OSTREL_TEST_FIXTURES) / "physics";

const TypeRegistry& Types()
{
    static const TypeRegistry registry = [] {
        TypeRegistry r;
        RegisterPhysicsTypes(r);
        RegisterNavTypes(r);
        r.Register<TriggerJournal>();
        return r;
    }();
    return registry;
}

struct Yard {
    std::vector<std::string> journal;
    Engine engine;
    explicit Yard(int buildIndex) : engine(LoadProjectSettings(Root / "project.json"))
    {
        engine.SetSceneFactory(MakeSceneFactory(Root, engine.settings(), Types()));
        engine.LoadScene(buildIndex);
        engine.ApplyPendingSceneLoad();
    }
};

TEST(PhysicsSceneFile, LoadsBodiesCollidersTriggersAndNavigation)
{
    Yard yard(0);
    Scene& scene = yard.engine.scene();
    for (TriggerJournal* j : scene.FindObjectsOfType<TriggerJournal>()) j->journal = &yard.journal;

    const Rigidbody& player = scene.Find("/Player")->RequireComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(player.mass, 70.0f);
    EXPECT_TRUE(player.constraints.freezeRotationY);
    EXPECT_EQ(scene.Find("/Ramp")->RequireComponent<MeshCollider>().triangles.size(), 6u);

    yard.engine.RunFrames(120, 1.0f / 60.0f);
    // The site rests on the ground (a pair needs no body) and the player stands in it; the spirit
    // falls through the ground (its layer ignores the ground's) and past the site unseen (the
    // site ignores its layer).
    EXPECT_EQ(yard.journal,
              (std::vector<std::string>{"Site.Enter(Ground)", "Site.Enter(Player)", "Player.Enter(Site)"}));
    EXPECT_LT(scene.Find("/Spirit")->transform().position().y, -1.0f);
    EXPECT_NEAR(scene.Find("/Player")->transform().position().y, 0.0f, 0.06f);
    // The ramp's mesh is in the world: a ray straight down meets its slope.
    const auto onRamp = scene.Module<PhysicsWorld>().Raycast({6, 5, 6}, {0, -1, 0});
    ASSERT_TRUE(onRamp);
    EXPECT_EQ(onRamp->collider->sceneObject().name(), "Ramp");
    EXPECT_NEAR(onRamp->point.y, 0.25f, 0.01f);

    // The surface built on Start from the ground layer; the enemy can be sent across it.
    ASSERT_TRUE(scene.Module<NavigationWorld>().HasNavMesh());
    NavMeshAgent& enemy = scene.Find("/Enemy")->RequireComponent<NavMeshAgent>();
    EXPECT_TRUE(enemy.SetDestination({-7, 0, 7}));
    yard.engine.RunFrames(60 * 5, 1.0f / 60.0f);
    EXPECT_LT(glm::distance(enemy.transform().position(), glm::vec3(-7, 0, 7)), 0.6f);
}

TEST(PhysicsSceneFile, DegenerateAuthoredShapeFailsTheLoadNamingFileObjectAndField)
{
    try {
        Yard yard(1);
        FAIL() << "a zero-size box loaded";
    } catch (const DataError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("bad_fence.json: "), std::string::npos) << message;
        EXPECT_NE(message.find("/Level/Fence 3:BoxCollider: field \"size\" must be above 0 on every axis, got (3, 0, 0.2)"),
                  std::string::npos)
            << message;
    }
}

} // namespace
} // namespace Ostrel::Platform
