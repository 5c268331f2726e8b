#include "resources/ResourceScene.h"

#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/loop/SceneFactory.h"
#include "platform/services/Haptics.h"
#include "platform/services/KeyValueStore.h"
#include "resources/ResourceTestTypes.h"

namespace Ostrel::Testing {

ResourceScene::ResourceScene(int buildIndex, Platform::MemoryKeyValueStore* sharedStore)
    : sharedStore(sharedStore), saveFolder{folder.Path()}, screen(1280, 720), random(1)
{
    DestroyProbe::Journal().clear();
    const Platform::ProjectSettings settings = Platform::LoadProjectSettings(ResourceFixtures / "project.json");
    gameEngine = std::make_unique<Platform::Engine>(settings);
    auto& services = gameEngine->services();
    services.Set<Platform::KeyValueStore>(store());
    services.Set<SaveFolder>(saveFolder);
    services.Set<Platform::Screen>(screen);
    services.Set<Platform::StateDump>(dump);
    services.Set<Platform::Haptics>(recordedHaptics);
    services.Set<Platform::Random>(random);
    gameEngine->SetSceneFactory(Platform::MakeSceneFactory(ResourceFixtures, settings, ResourceTestRegistry()));
    gameEngine->LoadScene(buildIndex);
    gameEngine->ApplyPendingSceneLoad();
}

ResourceScene::~ResourceScene() { gameEngine.reset(); }

Platform::SceneObject& ResourceScene::Object(const std::string& path)
{
    if (Platform::SceneObject* found = scene().Find(path)) return *found;
    throw Platform::ArgumentError("the fixture scene has no " + path);
}

PlayerData& ResourceScene::Player() { return Bootstrap::PlayerDataRecord(); }

} // namespace Ostrel::Testing
