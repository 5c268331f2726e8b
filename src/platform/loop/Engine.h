#pragma once

#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/loop/DeferredQueue.h"
#include "platform/core/ServiceRegistry.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ostrel::Platform {

// Runs one scene frame by frame: the clock, fixed steps from an accumulator, the hooks and module
// stages in their fixed order, end-of-frame destruction, deferred work and scene changes.
class Engine {
public:
    // A long stall (a debugger, a slow load) would otherwise ask for a burst of catch-up physics
    // steps that make the next frame slower still; the rest of the backlog is dropped.
    static constexpr int MaxFixedStepsPerFrame = 8;

    using SceneFactory = std::function<std::unique_ptr<Scene>(Engine&, int buildIndex)>;

    explicit Engine(ProjectSettings settings = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    const ProjectSettings& settings() const { return projectSettings; }
    Clock& clock() { return frameClock; }
    const Clock& clock() const { return frameClock; }
    DeferredQueue& deferred() { return deferredQueue; }
    ServiceRegistry& services() { return serviceRegistry; }

    // Throws when no scene is loaded.
    Scene& scene() const;
    Scene* sceneOrNull() const { return current.get(); }
    // Replaces the scene at once (start-up, tests). The old scene is torn down first.
    void SetScene(std::unique_ptr<Scene> scene);
    // How LoadScene makes a scene from a build index (the scene loader, or a test's builder).
    void SetSceneFactory(SceneFactory factory) { sceneFactory = std::move(factory); }
    // Replaces the scene at the end of the current frame.
    void LoadScene(int buildIndex);
    // Runs a pending LoadScene now (start-up before the first frame).
    void ApplyPendingSceneLoad();

    // Game time stops while paused (the window lost focus); frames still run for drawing.
    void SetPaused(bool value) { paused = value; }
    bool isPaused() const { return paused; }

    void RunFrame(float deltaSeconds);
    void RunFrames(int count, float deltaSeconds = 1.0f / 60.0f);

private:
    ProjectSettings projectSettings;
    Clock frameClock;
    DeferredQueue deferredQueue;
    ServiceRegistry serviceRegistry;
    std::unique_ptr<Scene> current;
    SceneFactory sceneFactory;
    std::optional<int> pendingSceneLoad;
    bool paused = false;
};

} // namespace Ostrel::Platform
