#pragma once

#include "platform/core/SceneModule.h"

namespace Ostrel {

// Stops the level's world while a screen is over it: with the time scale at 0 the physics steps,
// navigation agents, animators, delayed routines and tweens of the scene stand still, while the UI
// (and anything on real time: unscaled tweens and effects) keeps running. One per scene; when the
// scene goes (a new game) the time scale it took is given back, so the next scene starts running.
class WorldPause final : public Platform::SceneModule {
public:
    explicit WorldPause(Platform::Scene& scene) : SceneModule(scene) {}
    ~WorldPause() override;

    // Pausing a paused world changes nothing; Resume restores the scale from before the first Pause.
    void Pause();
    void Resume();
    bool paused() const { return isPaused; }

private:
    float resumeScale = 1.0f;
    bool isPaused = false;
};

} // namespace Ostrel
