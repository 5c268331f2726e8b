#pragma once

#include "framework/SaveFolder.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"
#include "platform/run/StateDump.h"
#include "platform/services/MemoryKeyValueStore.h"
#include "platform/services/Random.h"
#include "platform/services/RecordingHaptics.h"
#include "platform/services/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Ostrel {
class PlayerData;
}

namespace Ostrel::Testing {

inline const std::filesystem::path ResourceFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "resources";

// A scene of tests/fixtures/resources on a real engine with an in-memory store, recording
// haptics, a seeded random source and a state dump. The scene is loaded at construction; its
// start-up runs in the first frame, so a test can change fields before that.
class ResourceScene {
public:
    static constexpr int Extraction = 0;
    static constexpr int Regrow = 1;
    static constexpr float FrameTime = 1.0f / 60.0f;

    // `sharedStore` lets a second scene start from what the first one saved.
    explicit ResourceScene(int buildIndex = Extraction, Platform::MemoryKeyValueStore* sharedStore = nullptr);
    ~ResourceScene();

    Platform::Engine& engine() { return *gameEngine; }
    Platform::Scene& scene() { return gameEngine->scene(); }
    Platform::RecordingHaptics& haptics() { return recordedHaptics; }
    Platform::StateDump& stateDump() { return dump; }
    Platform::MemoryKeyValueStore& store() { return sharedStore ? *sharedStore : ownStore; }

    void Frames(int count = 1) { gameEngine->RunFrames(count, FrameTime); }
    // Frames until at least `seconds` of game time have passed.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.999f)); }

    Platform::SceneObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path)
    {
        return Object(path).RequireComponent<T>();
    }
    PlayerData& Player();

private:
    Platform::Testing::TempFolder folder;
    Platform::MemoryKeyValueStore ownStore;
    Platform::MemoryKeyValueStore* sharedStore;
    SaveFolder saveFolder;
    Platform::Screen screen;
    Platform::StateDump dump;
    Platform::RecordingHaptics recordedHaptics;
    Platform::Random random;
    std::unique_ptr<Platform::Engine> gameEngine;
};

} // namespace Ostrel::Testing
