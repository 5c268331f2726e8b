#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace Ostrel::Platform {

// The game's SDL window with an OpenGL 3.3 core context made current, high-DPI aware and
// resizable. Sizes are in window units; drawableSize() is in pixels (larger on high-DPI screens).
class Window {
public:
    // Throws EngineError naming what failed (no display, no GL 3.3).
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window; }
    glm::ivec2 drawableSize() const;
    void ToggleFullscreen();
    void SetFullscreen(bool on);
    // The icon the desktop shows for the window, from a PNG; false (and the default icon) when
    // the file cannot be read.
    bool SetIcon(const std::string& pngFile);
    bool isFullscreen() const { return fullscreen; }
    // Vsync where the driver allows it; false when it does not.
    bool SetVsync(bool on);
    void Swap();
    std::uint32_t id() const;

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool fullscreen = false;
    bool ownsVideo = false; // this window started SDL's video subsystem and stops it
};

} // namespace Ostrel::Platform
