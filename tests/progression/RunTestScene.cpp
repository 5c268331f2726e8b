#include "progression/RunTestScene.h"

#include "app/GameTypes.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/PlatformTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/services/KeyValueStore.h"
#include "progression/RunTestLoadingSystem.h"

namespace Ostrel::Testing {

namespace {

const Platform::TypeRegistry& RunTestRegistry()
{
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        Platform::RegisterPlatformTypes(r);
        RegisterGameTypes(r);
        r.Register<RunTestLoadingSystem>();
        return r;
    }();
    return registry;
}

// The fixture's assets, with the game's own templates; kept across the scene loads of a new game.
struct RunContent {
    RunContent(const Platform::ProjectSettings& settings, const Platform::TypeRegistry& registry)
        : assets(RunFixtures, registry),
          templates(std::filesystem::path(OSTREL_ASSET_DIR) / "templates", assets, settings, registry)
    {}
    Platform::AssetLibrary assets;
    Platform::TemplateLibrary templates;
};

} // namespace

RunTestScene::RunTestScene(Options options) : options(options), saveFolder{folder.Path()}
{
    SignalRegistry::Clear();
    const Platform::ProjectSettings settings =
        Platform::LoadProjectSettings(std::filesystem::path(OSTREL_ASSET_DIR) / "project.json");
    gameEngine = std::make_unique<Platform::Engine>(settings);
    auto& services = gameEngine->services();
    services.Set<Platform::KeyValueStore>(store());
    services.Set<SaveFolder>(saveFolder);
    services.Set<Platform::Screen>(screen);
    services.Set<Platform::StateDump>(dump);
    services.Set<Platform::Analytics>(recorder);
    development.cheats = options.cheats;
    if (options.cheats) services.Set<DevelopmentMode>(development);

    const auto& registry = RunTestRegistry();
    auto content = std::make_shared<RunContent>(settings, registry);
    gameEngine->SetSceneFactory([content, settings, &registry](Platform::Engine& engine, int index) {
        if (index != 0) throw Platform::ArgumentError("the run fixture has only scene 0");
        auto scene = std::make_unique<Platform::Scene>(settings, "run");
        scene->AttachEngine(&engine, &engine.services());
        scene->SetBuildIndex(0);
        Platform::SceneLoader(content->assets, content->templates, registry).Load(RunFixtures / "scenes" / "run.json", *scene);
        return scene;
    });
    gameEngine->LoadScene(0);
    gameEngine->ApplyPendingSceneLoad();
}

RunTestScene::~RunTestScene()
{
    gameEngine.reset();
    SignalRegistry::Clear();
}

Platform::SceneObject& RunTestScene::Object(const std::string& path)
{
    if (Platform::SceneObject* found = scene().Find(path)) return *found;
    throw Platform::ArgumentError("the run fixture scene has no " + path);
}

PlayerData& RunTestScene::Player() { return Bootstrap::PlayerDataRecord(); }

} // namespace Ostrel::Testing
