#pragma once

#include "platform/ui/UiSystem.h"

#include <SDL2/SDL_keycode.h>
#include <glm/glm.hpp>

#include <cstdint>

namespace Ostrel::Platform {

// One device-level input as the InputModule takes it: what a recording keeps and a replay gives
// back, in screen pixels after the window's scaling, so a replay needs no window.
struct DeviceInput {
    enum class Kind {
        PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, GamepadStick, ScriptedStick, ReleaseAll,
        GamepadButtonDown, GamepadButtonUp, FocusLost
    };

    Kind kind = Kind::PointerDown;
    PointerId pointer = 0;
    glm::vec2 value{0.0f}; // pointer pixel, or stick direction
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    std::int32_t controller = 0;
    int button = -1; // SDL_GameControllerButton
};

} // namespace Ostrel::Platform
