/*
 * Describes the project that the player tests run in: settings and templates come from the game's
 * own asset folder, the scene from the fixtures, and the type registry from here.
 */
#include "player/PlayerTestScene.h"

#include "data/DataTypes.h"
#include "data/signals/SignalRegistry.h"
#include "framework/FrameworkTypes.h"
#include "platform/anim/RegisterAnimTypes.h"
#include "platform/input/RegisterInputTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"
#include "player/PlayerTestLoadingSystem.h"
#include "player/PlayerTypes.h"
#include "world/WorldTypes.h"

namespace Ostrel::Testing {

namespace {

const Platform::TypeRegistry& PlayerTestRegistry()
{
    // Built on the first call and then kept for the whole run, so the pointer handed out in the
    // project stays valid for every scene.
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
        // Added beside the game's own types, so that a fixture scene can contain this loader.
        r.Register<PlayerTestLoadingSystem>();
        return r;
    }();
    return registry;
}

} // namespace

FixtureProject PlayerProject(const std::string& sceneFile)
{
    const std::filesystem::path game(OSTREL_ASSET_DIR);
    return FixtureProject{
        .folder = PlayerFixtures,
        .projectFile = game / "project.json",
        .templates = game / "templates",
        .scenes = std::vector<std::string>{"scenes/" + sceneFile},
        .types = &PlayerTestRegistry(),
        // Signals outlive scenes; a test starts with none left over from the last.
        .beforeEachScene = [] { SignalRegistry::Clear(); },
        .pickThroughPhysics = true,
    };
}

} // namespace Ostrel::Testing
