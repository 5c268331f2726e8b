#pragma once

#include <cstddef>

namespace Ostrel::Platform {

struct RenderFrame;
struct UiDrawList;

// What draws a built frame: the OpenGL backend in a window, or the counting backend where there is
// no GL (headless runs, the submit benchmark).
class RenderBackend {
public:
    struct Stats {
        std::size_t drawCalls = 0;
        std::size_t instances = 0;
        std::size_t triangles = 0;
    };

    virtual ~RenderBackend() = default;
    // Draws the frame's shadow pass and views into the current target of screen size.
    virtual void Submit(const RenderFrame& frame) = 0;
    // Draws the UI over what is there, in screen pixels of the given size, alpha-blended.
    virtual void DrawUi(const UiDrawList& list, int screenWidth, int screenHeight) = 0;
    // Counts of the last Submit and DrawUi.
    virtual Stats LastStats() const = 0;
};

} // namespace Ostrel::Platform
