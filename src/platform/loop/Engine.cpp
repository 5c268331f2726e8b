#include "platform/loop/Engine.h"

#include "platform/audio/RecordingAudio.h"
#include "platform/core/Errors.h"
#include "platform/run/RunControl.h"
#include "platform/run/StateDump.h"
#include "platform/services/DisplayOptions.h"
#include "platform/services/MemoryKeyValueStore.h"
#include "platform/services/Random.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingHaptics.h"

#include <string>

namespace Ostrel::Platform {

Engine::Engine(ProjectSettings settings) : projectSettings(std::move(settings))
{
    Time::Install(&frameClock);
    // Twins of every service, so a scene built by a test or a tool runs the same code as the game;
    // the app installs the real ones in front of them.
    serviceRegistry.SetDefault<KeyValueStore, MemoryKeyValueStore>();
    serviceRegistry.SetDefault<Analytics, RecordingAnalytics>();
    serviceRegistry.SetDefault<Haptics, RecordingHaptics>();
    serviceRegistry.SetDefault<Random, Random>(1u);
    serviceRegistry.SetDefault<StateDump, StateDump>();
    serviceRegistry.SetDefault<RunControl, RunControl>();
    serviceRegistry.SetDefault<Audio, RecordingAudio>();
    serviceRegistry.SetDefault<DisplayOptions, DisplayOptions>();
}

Engine::~Engine()
{
    // Hooks run while the scene is torn down may still read the clock.
    current.reset();
    if (&Time::Current() == &frameClock) Time::Install(nullptr);
}

Scene& Engine::scene() const
{
    if (!current) throw EngineError("no scene is loaded");
    return *current;
}

void Engine::SetScene(std::unique_ptr<Scene> scene)
{
    current.reset();
    deferredQueue.Clear();
    current = std::move(scene);
    if (current) current->AttachEngine(this, &serviceRegistry);
}

void Engine::LoadScene(int buildIndex)
{
    if (!sceneFactory) throw EngineError("LoadScene(" + std::to_string(buildIndex) + "): no scene factory is set");
    pendingSceneLoad = buildIndex;
}

void Engine::ApplyPendingSceneLoad()
{
    if (!pendingSceneLoad) return;
    const int index = *pendingSceneLoad;
    pendingSceneLoad.reset();
    // Tear the old scene down before the new one is built, so its OnDestroy hooks (which clear
    // registries) run before the new scene's Awake hooks fill them again.
    SetScene(nullptr);
    std::unique_ptr<Scene> next = sceneFactory(*this, index);
    next->SetBuildIndex(index);
    SetScene(std::move(next));
}

void Engine::SetPaused(std::string_view holder, bool value)
{
    if (value) pauseHolders.emplace(holder);
    else if (auto it = pauseHolders.find(holder); it != pauseHolders.end()) pauseHolders.erase(it);
}

void Engine::RunFrame(float deltaSeconds)
{
    Time::Install(&frameClock);
    Clock& c = frameClock;
    const float scale = isPaused() ? 0.0f : c.timeScale;
    c.unscaledDeltaTime = deltaSeconds;
    c.unscaledTime += deltaSeconds;
    c.deltaTime = deltaSeconds * scale;
    c.time += c.deltaTime;
    // A menu's pause (the game's own) leaves run time going, so a script drives the menus; only
    // the window's lost focus stops it.
    if (!isPausedBy(FocusHolder)) c.runTime += deltaSeconds;
    serviceRegistry.Get<Audio>().SetFrameTime(c.time);

    if (current) {
        Scene& s = *current;
        s.RunStarts();

        c.fixedAccumulator += c.deltaTime;
        int steps = 0;
        while (c.fixedDeltaTime > 0.0f && c.fixedAccumulator >= c.fixedDeltaTime) {
            if (steps == MaxFixedStepsPerFrame) {
                c.fixedAccumulator = 0.0f;
                break;
            }
            c.fixedAccumulator -= c.fixedDeltaTime;
            c.inFixedStep = true;
            c.fixedTime += c.fixedDeltaTime;
            s.RunFixedUpdate();
            s.RunStage(FrameStage::FixedStep);
            c.inFixedStep = false;
            ++steps;
        }

        s.RunStarts();
        s.RunUpdate();
        s.RunStage(FrameStage::Routines);
        s.RunStage(FrameStage::NavAgents);
        s.RunStage(FrameStage::Tweens);
        s.RunLateUpdate();
        s.RunStage(FrameStage::Render);
        s.RunStage(FrameStage::EndOfFrame);
        s.EndOfFrame(c.deltaTime);
    }
    deferredQueue.RunAll();
    // Deferred work may destroy objects; free them in this frame still.
    if (current && current->HasPendingDestroys()) current->EndOfFrame(0.0f);
    ++c.frameCount;
    ApplyPendingSceneLoad();
}

void Engine::RunFrames(int count, float deltaSeconds)
{
    for (int i = 0; i < count; ++i) RunFrame(deltaSeconds);
}

} // namespace Ostrel::Platform
