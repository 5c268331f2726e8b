#pragma once

#include "platform/services/Haptics.h"

struct _SDL_GameController;

namespace Ostrel::Platform {

// Plays patterns as rumble on the first attached game controller. Without a controller, or when
// SDL's controller support cannot start (a headless machine), it plays nothing.
class SdlHaptics final : public Haptics {
public:
    SdlHaptics();
    ~SdlHaptics() override;

    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void PlayPattern(HapticPattern pattern) override;

private:
    _SDL_GameController* FindController();

    bool available = false;
    bool ownsSubsystem = false; // this started SDL's game controller subsystem and stops it
    _SDL_GameController* controller = nullptr;
    bool ownsController = false;
};

} // namespace Ostrel::Platform
