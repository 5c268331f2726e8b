/*
 * Builds the project description for the run scene from the game's own settings and templates and
 * the fixture's folder. Its type registry is made on first use and shared by later scenes.
 */
#include "progression/RunTestScene.h"

#include "app/GameTypes.h"
#include "data/signals/SignalRegistry.h"
#include "platform/PlatformTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "progression/RunTestLoadingSystem.h"

namespace Ostrel::Testing {

namespace {

const Platform::TypeRegistry& RunTestRegistry()
{
    // Static because RunProject hands out its address, which has to outlive the scenes that use
    // it.
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        Platform::RegisterPlatformTypes(r);
        RegisterGameTypes(r);
        r.Register<RunTestLoadingSystem>();
        return r;
    }();
    return registry;
}

} // namespace

FixtureProject RunProject()
{
    const std::filesystem::path game(OSTREL_ASSET_DIR);
    // Signals are cleared before each scene, or handlers subscribed by an earlier one could still
    // be called.
    return FixtureProject{
        .folder = RunFixtures,
        .projectFile = game / "project.json",
        .templates = game / "templates",
        .scenes = std::vector<std::string>{"scenes/run.json"},
        .types = &RunTestRegistry(),
        .beforeEachScene = [] { SignalRegistry::Clear(); },
        .pickThroughPhysics = false,
    };
}

} // namespace Ostrel::Testing
