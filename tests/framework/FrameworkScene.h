#pragma once

#include "framework/FrameworkTestTypes.h"
#include "framework/SaveFolder.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"
#include "platform/run/StateDump.h"
#include "platform/services/MemoryKeyValueStore.h"
#include "platform/services/TempFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Ostrel::Testing {

inline const std::filesystem::path FrameworkFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "framework";

// The framework fixture scene (tests/fixtures/framework/scenes/framework.json) on a real engine
// with an in-memory store, a data folder of its own and a 1280x720 screen. The scene is loaded at
// construction; its start-up runs in the first frame, so a test can change the scene before that.
class FrameworkScene {
public:
    // `store` lets several scenes share one store (a restart); null: the scene's own.
    explicit FrameworkScene(Platform::MemoryKeyValueStore* sharedStore = nullptr);
    ~FrameworkScene();

    Platform::Engine& engine() { return *gameEngine; }
    Platform::Scene& scene() { return gameEngine->scene(); }
    Platform::MemoryKeyValueStore& store() { return sharedStore ? *sharedStore : ownStore; }
    const std::filesystem::path& dataFolder() const { return folder.Path(); }
    Platform::Screen& screen() { return gameScreen; }
    Platform::StateDump& stateDump() { return dump; }

    // 1/60 s frames.
    void Frames(int count = 1) { gameEngine->RunFrames(count, 1.0f / 60.0f); }
    // Loads the scene of that build index again at the end of the next frame, as a new game does.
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
    Platform::Screen gameScreen;
    Platform::StateDump dump;
    std::unique_ptr<Platform::Engine> gameEngine;
};

} // namespace Ostrel::Testing
