#pragma once

#include "framework/DevelopmentMode.h"
#include "framework/SaveFolder.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"
#include "platform/run/StateDump.h"
#include "platform/services/MemoryKeyValueStore.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Ostrel {
class PlayerData;
}

namespace Ostrel::Testing {

inline const std::filesystem::path RunFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "progression";

// The run fixture (tests/fixtures/progression/scenes/run.json) on a real engine with the game's
// project settings and templates: the real progression, finish and visibility systems, the player,
// the portal and three tutorial arrows. Scene 0 is the fixture itself, so a new game reloads it.
// In-memory store, recording analytics; start-up runs in the first frame.
class RunTestScene {
public:
    struct Options {
        bool cheats = false;
        Platform::MemoryKeyValueStore* store = nullptr; // start from what an earlier scene saved
    };
    RunTestScene() : RunTestScene(Options{}) {}
    explicit RunTestScene(Options options);
    ~RunTestScene();

    Platform::Engine& engine() { return *gameEngine; }
    Platform::Scene& scene() { return gameEngine->scene(); }
    Platform::MemoryKeyValueStore& store() { return options.store ? *options.store : ownStore; }
    Platform::RecordingAnalytics& analytics() { return recorder; }
    Platform::StateDump& stateDump() { return dump; }

    void Frames(int count = 1) { gameEngine->RunFrames(count, 1.0f / 60.0f); }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.999f)); }

    Platform::SceneObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path)
    {
        return Object(path).RequireComponent<T>();
    }
    PlayerData& Player();

private:
    Options options;
    Platform::Testing::TempFolder folder;
    Platform::MemoryKeyValueStore ownStore;
    SaveFolder saveFolder;
    DevelopmentMode development;
    Platform::Screen screen{1280, 720};
    Platform::StateDump dump;
    Platform::RecordingAnalytics recorder;
    std::unique_ptr<Platform::Engine> gameEngine;
};

} // namespace Ostrel::Testing
