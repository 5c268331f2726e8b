#pragma once

#include "framework/DevelopmentMode.h"
#include "support/GameScene.h"

#include <filesystem>

namespace Ostrel::Testing {

inline const std::filesystem::path RunFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "progression";

// The run fixture (tests/fixtures/progression/scenes/run.json) with the game's project settings
// and templates: the real progression, finish and visibility systems, the player, the portal and
// three tutorial arrows. It is scene 0, so a new game loads it again.
FixtureProject RunProject();

class RunTestScene : public GameScene {
public:
    struct Options {
        bool cheats = false;                            // as a run started with --cheats
        Platform::MemoryKeyValueStore* store = nullptr; // start from what an earlier scene saved
    };
    RunTestScene() : RunTestScene(Options{}) {}
    explicit RunTestScene(Options options) : GameScene(RunProject(), 0, options.store)
    {
        // Start-up runs in the first frame, so the service is there in time.
        development.cheats = options.cheats;
        if (options.cheats) engine().services().Set<DevelopmentMode>(development);
    }
    // The engine goes after this class's members; it must not keep pointing at one.
    ~RunTestScene() { engine().services().Remove<DevelopmentMode>(); }

private:
    DevelopmentMode development;
};

} // namespace Ostrel::Testing
