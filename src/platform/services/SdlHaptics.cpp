#include "platform/services/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {
// Long rumbles feel like a fault rather than feedback; a pattern is a pulse.
constexpr std::uint32_t maxDurationMs = 1000;
} // namespace

SdlHaptics::SdlHaptics()
{
    // A subsystem the program already started is used as it is: starting it again would only count
    // a reference, and that count races with another thread starting its own (the window's).
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        available = true;
        return;
    }
    available = ownsSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlHaptics::~SdlHaptics()
{
    if (controller != nullptr && ownsController) {
        SDL_GameControllerClose(controller);
    }
    if (ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

SDL_GameController* SdlHaptics::FindController()
{
    if (controller != nullptr && SDL_GameControllerGetAttached(controller) == SDL_TRUE) {
        return controller;
    }
    if (controller != nullptr && ownsController) {
        SDL_GameControllerClose(controller);
    }
    controller = nullptr;
    ownsController = false;

    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index) != SDL_TRUE) {
            continue;
        }
        // Prefer the handle the input layer already opened; open one only if nobody has.
        SDL_GameController* found = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        if (found == nullptr) {
            found = SDL_GameControllerOpen(index);
            ownsController = found != nullptr;
        }
        if (found != nullptr) {
            controller = found;
            return controller;
        }
    }
    return nullptr;
}

void SdlHaptics::PlayPattern(HapticPattern pattern)
{
    if (!available || !isEnabled()) {
        return;
    }
    const float strength = std::isfinite(pattern.strength) ? std::clamp(pattern.strength, 0.0f, 1.0f) : 0.0f;
    const std::uint32_t duration = std::min(pattern.durationMs, maxDurationMs);
    if (strength <= 0.0f || duration == 0) {
        return;
    }
    SDL_GameController* target = FindController();
    if (target == nullptr) {
        return;
    }
    const auto motor = static_cast<Uint16>(std::lround(strength * 65535.0f));
    // Controllers without rumble answer -1; feedback is optional, so that is fine.
    SDL_GameControllerRumble(target, motor, motor, duration);
}

} // namespace Ostrel::Platform
