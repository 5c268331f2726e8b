/*
 * Builds a running engine around a fixture scene and steps it frame by frame for tests. The
 * constructor registers the fixture's own services, then loads the scene, so a test can read back
 * what the game wrote to them. The waiting methods advance only through Frames, so game time moves
 * in whole frames of FrameTime.
 */
#include "support/GameScene.h"

#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/loop/SceneFactory.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/KeyValueStore.h"

#include <cmath>

namespace Ostrel::Testing {

GameScene::GameScene(const FixtureProject& project, int buildIndex, Platform::MemoryKeyValueStore* sharedStore)
    : sharedStore(sharedStore), saveFolder{folder.Path()}
{
    if (project.beforeEachScene) project.beforeEachScene();
    Platform::ProjectSettings settings = Platform::LoadProjectSettings(project.projectFile);
    if (project.scenes) settings.scenes = *project.scenes;
    gameEngine = std::make_unique<Platform::Engine>(settings);
    auto& services = gameEngine->services();
    services.Set<Platform::KeyValueStore>(store());
    services.Set<SaveFolder>(saveFolder);
    services.Set<Platform::Screen>(gameScreen);
    services.Set<Platform::StateDump>(dump);
    services.Set<Platform::Haptics>(recordedHaptics);
    services.Set<Platform::Analytics>(recordedAnalytics);
    services.Set<Platform::RunControl>(runControl);
    services.Set<Platform::Random>(random);
    const std::filesystem::path templates = project.templates.empty() ? project.folder / "templates" : project.templates;
    gameEngine->SetSceneFactory(Platform::MakeSceneFactory(project.folder, templates, settings, *project.types));
    gameEngine->LoadScene(buildIndex);
    // LoadScene only queues the load; applying it here makes scene() usable for the picker below
    // and for the test before any frame runs.
    gameEngine->ApplyPendingSceneLoad();
    if (project.pickThroughPhysics) {
        picker = std::make_unique<Platform::PhysicsPickRaycaster>(scene());
        input().SetRaycaster(picker.get());
    }
}

GameScene::~GameScene()
{
    // The input module holds a raw pointer to the picker, so the engine goes first; default member
    // destruction would free the picker before it.
    gameEngine.reset();
    picker.reset();
}

PlayerData& GameScene::Player() { return Bootstrap::PlayerDataRecord(); }

// The small tolerance absorbs rounding in the summed frame times: at 0.9999999999, RunUntil(1.0)
// stops instead of running one more frame.
void GameScene::RunUntil(double seconds)
{
    while (gameEngine->clock().time + 1e-9 < seconds) Frames(1);
}

void GameScene::RunUntilStep(int step)
{
    for (int guard = 0; StepsRun() < step; ++guard) {
        if (guard > 100000) throw Platform::EngineError("the physics step never came");
        Frames(1);
    }
}

int GameScene::StepsRun() const
{
    // Rounds because the quotient may land just under a whole number: 2.9999998 must count as 3
    // steps, not 2.
    return static_cast<int>(std::lround(gameEngine->clock().fixedTime / gameEngine->clock().fixedDeltaTime));
}

void GameScene::Reload() { gameEngine->LoadScene(scene().buildIndex()); }

Platform::SceneObject& GameScene::Object(const std::string& path)
{
    if (Platform::SceneObject* found = scene().Find(path)) return *found;
    throw Platform::ArgumentError("the fixture scene " + scene().name() + " has no " + path);
}

} // namespace Ostrel::Testing
