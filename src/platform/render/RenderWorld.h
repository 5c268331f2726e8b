#pragma once

#include "platform/core/SceneModule.h"

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

class Camera;

// The per-scene registry of what the renderer draws: cameras for now, the rest as it joins.
// Components add themselves while they are live, so the renderer walks short lists instead of the
// scene tree.
class RenderWorld : public SceneModule {
public:
    explicit RenderWorld(Scene& scene) : SceneModule(scene) {}

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    const std::vector<Camera*>& cameras() const { return cameraList; }
    std::uint64_t NextSerial() { return ++serialCounter; }

private:
    std::vector<Camera*> cameraList;
    std::uint64_t serialCounter = 0;
};

} // namespace Ostrel::Platform
