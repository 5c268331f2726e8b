#include "platform/render/Window.h"

#include "platform/core/Errors.h"
#include "platform/core/StartupTrace.h"

#include <SDL.h>
#include <stb/stb_image.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace Ostrel::Platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The GL driver unloads itself when SDL closes the display, before the leak checker runs; its
// own small leaks would then be reported against an unknown module and could not be told apart
// from ours in tests/lsan.supp. One extra reference keeps it mapped until the process ends.
void KeepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}
#else
void KeepGlDriverLoaded() {}
#endif

} // namespace

Window::Window(const std::string& title, int width, int height)
{
    // A video subsystem the program already started is used as it is: starting it again only
    // counts a reference, which would race with other threads starting theirs.
    ownsVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (ownsVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw EngineError(std::string("cannot open a window (no display?): ") + SDL_GetError());
    StartupTrace::Mark("SDL video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::string error = SDL_GetError();
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw EngineError("cannot open a window: " + error);
    }
    StartupTrace::Mark("window");
    context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw EngineError("cannot create an OpenGL 3.3 core context: " + error);
    }
    SDL_GL_MakeCurrent(window, context);
    KeepGlDriverLoaded();
    StartupTrace::Mark("GL context");
}

Window::~Window()
{
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

void Window::ToggleFullscreen() { SetFullscreen(!fullscreen); }

void Window::SetFullscreen(bool on)
{
    if (on == fullscreen) return;
    fullscreen = on;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::SetIcon(const std::string& pngFile)
{
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(pngFile.c_str(), &width, &height, &channels, 4);
    if (!pixels) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    stbi_image_free(pixels);
    return surface != nullptr;
}

bool Window::SetVsync(bool on)
{
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void Window::Swap()
{
    SDL_GL_SwapWindow(window);
}

std::uint32_t Window::id() const
{
    return SDL_GetWindowID(window);
}

} // namespace Ostrel::Platform
