#pragma once

#include "framework/SaveFolder.h"
#include "platform/core/Scene.h"
#include "platform/input/InputModule.h"
#include "platform/input/PhysicsPickRaycaster.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"
#include "platform/services/MemoryKeyValueStore.h"
#include "platform/services/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace Ostrel::Platform {
class AssetLibrary;
class TemplateLibrary;
} // namespace Ostrel::Platform

namespace Ostrel::Testing {

inline const std::filesystem::path PlayerFixtures = std::filesystem::path(OSTREL_TEST_FIXTURES) / "player";

// A fixture scene of tests/fixtures/player/scenes on a real engine with the game's project settings
// and the game's own templates (the real Player and PlayerSystems), an in-memory store and a
// 1280x720 screen. Start-up runs in the first frame. Presses reach 3D buttons through physics.
class PlayerTestScene {
public:
    explicit PlayerTestScene(const std::string& sceneFile = "player.json");
    ~PlayerTestScene();

    Platform::Engine& engine() { return *gameEngine; }
    Platform::Scene& scene() { return gameEngine->scene(); }
    Platform::InputModule& input() { return scene().Module<Platform::InputModule>(); }

    void Frames(int count = 1) { gameEngine->RunFrames(count, 1.0f / 60.0f); }
    // 1/60 s frames until that many physics steps have run since the engine started.
    void RunUntilStep(int step);
    int StepsRun() const
    {
        return static_cast<int>(std::lround(gameEngine->clock().fixedTime / gameEngine->clock().fixedDeltaTime));
    }
    // 1/60 s frames until the game clock reaches `seconds`.
    void RunUntil(double seconds);

    Platform::SceneObject& Object(const std::string& path);
    template <class T>
    T& Get(const std::string& path)
    {
        return Object(path).RequireComponent<T>();
    }

private:
    Platform::Testing::TempFolder folder;
    Platform::MemoryKeyValueStore store;
    SaveFolder saveFolder;
    Platform::Screen screen{1280, 720};
    // The scene refers into both (the bootstrap's config, templates), so they outlive the engine.
    std::unique_ptr<Platform::AssetLibrary> assets;
    std::unique_ptr<Platform::TemplateLibrary> templates;
    std::unique_ptr<Platform::Engine> gameEngine;
    std::unique_ptr<Platform::PhysicsPickRaycaster> picker;
};

} // namespace Ostrel::Testing
