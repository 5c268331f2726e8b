#include "level/LevelScene.h"

#include "app/GameTypes.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/loop/SceneFactory.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/services/KeyValueStore.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {

namespace {

const Platform::TypeRegistry& LevelTestRegistry()
{
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        Platform::RegisterPlatformTypes(r);
        RegisterGameTypes(r);
        return r;
    }();
    return registry;
}

} // namespace

LevelScene::LevelScene(Platform::MemoryKeyValueStore& store, FixtureLevel level)
    : store(store), saveFolder{folder.Path()}, gameScreen(1280, 720)
{
    const Platform::ProjectSettings settings = Platform::LoadProjectSettings(LevelFixtures / "project.json");
    gameEngine = std::make_unique<Platform::Engine>(settings);
    auto& services = gameEngine->services();
    services.Set<Platform::KeyValueStore>(store);
    services.Set<SaveFolder>(saveFolder);
    services.Set<Platform::Screen>(gameScreen);
    services.Set<Platform::RunControl>(runControl);
    services.Set<Platform::StateDump>(dump);
    services.Set<Platform::Analytics>(recorder);
    gameEngine->SetSceneFactory(Platform::MakeSceneFactory(LevelFixtures, settings, LevelTestRegistry()));
    gameEngine->LoadScene(static_cast<int>(level));
    gameEngine->ApplyPendingSceneLoad();
}

LevelScene::~LevelScene() { gameEngine.reset(); }

Platform::SceneObject& LevelScene::Object(const std::string& path)
{
    if (Platform::SceneObject* found = scene().Find(path)) return *found;
    throw Platform::ArgumentError("the fixture level has no " + path);
}

PlayerData StoredRecord(const Platform::MemoryKeyValueStore& store)
{
    PlayerData record;
    const auto text = store.GetString(PlayerDataInstaller::saveKey);
    EXPECT_TRUE(text.has_value()) << "nothing is stored under saveKey";
    if (text) SaveExtension::Decode(*text, record);
    return record;
}

void StoreRecord(Platform::MemoryKeyValueStore& store, const PlayerData& record)
{
    SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
}

} // namespace Ostrel::Testing
