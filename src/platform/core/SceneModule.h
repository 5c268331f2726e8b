#pragma once

#include "platform/core/FrameStage.h"

namespace Ostrel::Platform {

class Scene;

// A per-scene engine service (physics world, routine scheduler, tween manager, renderer...). The
// scene creates a module on first request and destroys it after all of its objects, so objects may
// still reach their modules from OnDestroy.
class SceneModule {
public:
    explicit SceneModule(Scene& scene) : owner(scene) {}
    virtual ~SceneModule() = default;
    SceneModule(const SceneModule&) = delete;
    SceneModule& operator=(const SceneModule&) = delete;

    virtual void OnStage(FrameStage) {}
    Scene& scene() const { return owner; }

private:
    Scene& owner;
};

} // namespace Ostrel::Platform
