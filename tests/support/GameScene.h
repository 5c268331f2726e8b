#pragma once

#include "framework/SaveFolder.h"
#include "platform/core/Scene.h"
#include "platform/input/InputModule.h"
#include "platform/input/PhysicsPickRaycaster.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"
#include "platform/run/RunControl.h"
#include "platform/run/StateDump.h"
#include "platform/services/MemoryKeyValueStore.h"
#include "platform/services/Random.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingHaptics.h"
#include "platform/services/TempFolder.h" // tests/platform/services

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel {
class PlayerData;
}

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel::Testing {

// Where a fixture scene comes from: a folder of scenes and assets, the project settings that list
// them, the templates, and the types they are made of.
struct FixtureProject {
    std::filesystem::path folder;      // scenes and assets
    std::filesystem::path projectFile; // tags, layers, build list
    std::filesystem::path templates;   // empty: <folder>/templates
    // Replaces the project's build list: fixture scenes under the game's own project settings.
    std::optional<std::vector<std::string>> scenes;
    const Platform::TypeRegistry* types = nullptr;
    std::function<void()> beforeEachScene; // clears journals a fixture's test types keep
    bool pickThroughPhysics = false;       // presses reach 3D buttons through physics
};

// A fixture scene on a real engine, the way the game runs it: an in-memory store (or one shared
// with an earlier run of the game), a data folder of its own, a 1280x720 screen, a seeded random
// source and recording twins of haptics and analytics. The scene is loaded at construction; its
// start-up runs in the first frame, so a test can change the scene before that.
class GameScene {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    explicit GameScene(const FixtureProject& project, int buildIndex = 0, Platform::MemoryKeyValueStore* sharedStore = nullptr);
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;
    ~GameScene();

    Platform::Engine& engine() { return *gameEngine; }
    Platform::Scene& scene() { return gameEngine->scene(); }
    Platform::InputModule& input() { return scene().Module<Platform::InputModule>(); }
    Platform::MemoryKeyValueStore& store() { return sharedStore ? *sharedStore : ownStore; }
    const std::filesystem::path& dataFolder() const { return folder.Path(); }
    Platform::Screen& screen() { return gameScreen; }
    Platform::StateDump& stateDump() { return dump; }
    Platform::RecordingHaptics& haptics() { return recordedHaptics; }
    Platform::RecordingAnalytics& analytics() { return recordedAnalytics; }
    Platform::RunControl& control() { return runControl; }
    PlayerData& Player();

    void Frames(int count = 1) { gameEngine->RunFrames(count, FrameTime); }
    // Frames until at least `seconds` more of game time have passed.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.999f)); }
    // Frames until the game clock reaches `seconds`.
    void RunUntil(double seconds);
    // Frames until that many physics steps have run since the engine started.
    void RunUntilStep(int step);
    int StepsRun() const;
    // Loads the scene of this build index again at the end of the next frame, as a new game does.
    void Reload();

    Platform::SceneObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path)
    {
        return Object(path).RequireComponent<T>();
    }

private:
    Platform::Testing::TempFolder folder;
    Platform::MemoryKeyValueStore ownStore;
    Platform::MemoryKeyValueStore* sharedStore;
    SaveFolder saveFolder;
    Platform::Screen gameScreen{1280, 720};
    Platform::StateDump dump;
    Platform::RecordingHaptics recordedHaptics;
    Platform::RecordingAnalytics recordedAnalytics;
    Platform::RunControl runControl;
    Platform::Random random{1};
    std::unique_ptr<Platform::Engine> gameEngine;
    std::unique_ptr<Platform::PhysicsPickRaycaster> picker;
};

} // namespace Ostrel::Testing
