#pragma once

#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"

#include <memory>

namespace Ostrel::Platform {

class Scene;
struct UiDrawList;

// Builds a frame from the scene and hands it to a backend: the one entry point the app calls each
// frame, after the engine has run it. The UI is drawn after the 3D scene, over every camera.
class Renderer {
public:
    explicit Renderer(std::unique_ptr<RenderBackend> backend);

    void Render(Scene& scene);
    void DrawUi(const UiDrawList& list, int screenWidth, int screenHeight);

    const RenderFrame& lastFrame() const { return frame; }
    RenderBackend& backend() { return *drawer; }

private:
    std::unique_ptr<RenderBackend> drawer;
    FrameBuilder builder;
    RenderFrame frame;
};

} // namespace Ostrel::Platform
