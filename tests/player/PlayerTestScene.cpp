#include "player/PlayerTestScene.h"

#include "data/DataTypes.h"
#include "data/signals/SignalRegistry.h"
#include "framework/FrameworkTypes.h"
#include "platform/anim/RegisterAnimTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Errors.h"
#include "platform/core/ProjectSettingsLoader.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/RegisterInputTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/KeyValueStore.h"
#include "platform/ui/RegisterUiTypes.h"
#include "player/PlayerTestLoadingSystem.h"
#include "player/PlayerTypes.h"
#include "world/WorldTypes.h"

namespace Ostrel::Testing {

namespace {

const Platform::TypeRegistry& PlayerTestRegistry()
{
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        Platform::RegisterRenderTypes(r);
        Platform::RegisterUiTypes(r);
        Platform::RegisterInputTypes(r);
        Platform::RegisterPhysicsTypes(r);
        Platform::RegisterAnimTypes(r);
        RegisterDataTypes(r);
        RegisterFrameworkTypes(r);
        RegisterWorldTypes(r);
        RegisterPlayerTypes(r);
        r.Register<PlayerTestLoadingSystem>();
        return r;
    }();
    return registry;
}

} // namespace

PlayerTestScene::PlayerTestScene(const std::string& sceneFile) : saveFolder{folder.Path()}
{
    // Signals outlive scenes; a test starts with none left over from the last.
    SignalRegistry::Clear();
    const Platform::ProjectSettings settings =
        Platform::LoadProjectSettings(std::filesystem::path(OSTREL_ASSET_DIR) / "project.json");
    gameEngine = std::make_unique<Platform::Engine>(settings);
    auto& services = gameEngine->services();
    services.Set<Platform::KeyValueStore>(store);
    services.Set<SaveFolder>(saveFolder);
    services.Set<Platform::Screen>(screen);

    const auto& registry = PlayerTestRegistry();
    assets = std::make_unique<Platform::AssetLibrary>(PlayerFixtures, registry);
    templates = std::make_unique<Platform::TemplateLibrary>(std::filesystem::path(OSTREL_ASSET_DIR) / "templates",
                                                            *assets, settings, registry);
    auto scene = std::make_unique<Platform::Scene>(settings, "player");
    scene->AttachEngine(gameEngine.get(), &gameEngine->services());
    Platform::SceneLoader(*assets, *templates, registry).Load(PlayerFixtures / "scenes" / sceneFile, *scene);
    gameEngine->SetScene(std::move(scene));
    picker = std::make_unique<Platform::PhysicsPickRaycaster>(gameEngine->scene());
    input().SetRaycaster(picker.get());
}

PlayerTestScene::~PlayerTestScene()
{
    gameEngine.reset();
    templates.reset();
    assets.reset();
    SignalRegistry::Clear();
}

void PlayerTestScene::RunUntilStep(int step)
{
    for (int guard = 0; StepsRun() < step; ++guard) {
        if (guard > 100000) throw Platform::EngineError("the physics step never came");
        Frames(1);
    }
}

void PlayerTestScene::RunUntil(double seconds)
{
    while (gameEngine->clock().time + 1e-9 < seconds) Frames(1);
}

Platform::SceneObject& PlayerTestScene::Object(const std::string& path)
{
    if (Platform::SceneObject* found = scene().Find(path)) return *found;
    throw Platform::ArgumentError("the player fixture scene has no " + path);
}

} // namespace Ostrel::Testing
