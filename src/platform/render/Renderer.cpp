/*
 * Rebuilds one reused frame from the scene, then submits it; UI drawing goes straight to the
 * backend and leaves that frame alone.
 */
#include "platform/render/Renderer.h"

#include "platform/render/UiDrawList.h"

namespace Ostrel::Platform {

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : drawer(std::move(backend)) {}

void Renderer::Render(Scene& scene)
{
    builder.Build(scene, frame);
    drawer->Submit(frame);
}

void Renderer::DrawUi(const UiDrawList& list, int screenWidth, int screenHeight)
{
    drawer->DrawUi(list, screenWidth, screenHeight);
}

} // namespace Ostrel::Platform
