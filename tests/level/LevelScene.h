#pragma once

#include "data/records/PlayerData.h"
#include "framework/SaveFolder.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"
#include "platform/run/RunControl.h"
#include "platform/run/StateDump.h"
#include "platform/services/MemoryKeyValueStore.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/TempFolder.h" // tests/platform/services

#include <filesystem>
#include <memory>
#include <string>

namespace Ostrel::Testing {

inline const std::filesystem::path LevelFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "level";

// Build indices of tests/fixtures/level/project.json.
enum class FixtureLevel { Small = 0, Smaller = 1 };

// A fixture level on a real engine with a store that outlives it (so a second LevelScene on the
// same store is the next start of the game). The start-up runs in the first frame.
class LevelScene {
public:
    LevelScene(Platform::MemoryKeyValueStore& store, FixtureLevel level = FixtureLevel::Small);
    ~LevelScene();

    Platform::Engine& engine() { return *gameEngine; }
    Platform::Scene& scene() { return gameEngine->scene(); }
    Platform::RunControl& control() { return runControl; }
    Platform::StateDump& stateDump() { return dump; }
    Platform::RecordingAnalytics& analytics() { return recorder; }

    void Frames(int count = 1) { gameEngine->RunFrames(count, 1.0f / 60.0f); }

    Platform::SceneObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path)
    {
        return Object(path).RequireComponent<T>();
    }

private:
    Platform::Testing::TempFolder folder;
    Platform::MemoryKeyValueStore& store;
    SaveFolder saveFolder;
    Platform::Screen gameScreen;
    Platform::RunControl runControl;
    Platform::StateDump dump;
    Platform::RecordingAnalytics recorder;
    std::unique_ptr<Platform::Engine> gameEngine;
};

// The record stored under "saveKey"; fails the test when there is none.
PlayerData StoredRecord(const Platform::MemoryKeyValueStore& store);
void StoreRecord(Platform::MemoryKeyValueStore& store, const PlayerData& record);

} // namespace Ostrel::Testing
