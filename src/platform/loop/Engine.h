#pragma once

#include "platform/core/ProjectSettings.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/loop/DeferredQueue.h"
#include "platform/core/ServiceRegistry.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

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

    // Game time stops while anything holds a pause (the window lost focus, a menu is open);
    // frames still run, for drawing and for the menus. Each holder names itself and lets go of
    // its own pause only. SetPaused(bool) is the window focus's.
    static constexpr std::string_view FocusHolder = "focus";
    void SetPaused(bool value) { SetPaused(FocusHolder, value); }
    void SetPaused(std::string_view holder, bool value);
    bool isPaused() const { return !pauseHolders.empty(); }
    bool isPausedBy(std::string_view holder) const { return pauseHolders.contains(holder); }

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
    std::set<std::string, std::less<>> pauseHolders;
};

} // namespace Ostrel::Platform
