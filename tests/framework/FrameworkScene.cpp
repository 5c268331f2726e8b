#include "framework/FrameworkScene.h"

#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/loop/SceneFactory.h"
#include "platform/services/KeyValueStore.h"

namespace Ostrel::Testing {

FrameworkScene::FrameworkScene(Platform::MemoryKeyValueStore* sharedStore)
    : sharedStore(sharedStore), saveFolder{folder.Path()}, gameScreen(1280, 720)
{
    HookJournal().clear();
    const Platform::ProjectSettings settings = Platform::LoadProjectSettings(FrameworkFixtures / "project.json");
    gameEngine = std::make_unique<Platform::Engine>(settings);
    auto& services = gameEngine->services();
    services.Set<Platform::KeyValueStore>(store());
    services.Set<SaveFolder>(saveFolder);
    services.Set<Platform::Screen>(gameScreen);
    services.Set<Platform::StateDump>(dump);
    gameEngine->SetSceneFactory(Platform::MakeSceneFactory(FrameworkFixtures, settings, FrameworkTestRegistry()));
    gameEngine->LoadScene(0);
    gameEngine->ApplyPendingSceneLoad();
}

FrameworkScene::~FrameworkScene() { gameEngine.reset(); }

void FrameworkScene::Reload() { gameEngine->LoadScene(scene().buildIndex()); }

Platform::SceneObject& FrameworkScene::Object(const std::string& path)
{
    if (Platform::SceneObject* found = scene().Find(path)) return *found;
    throw Platform::ArgumentError("the fixture scene has no " + path);
}

} // namespace Ostrel::Testing
