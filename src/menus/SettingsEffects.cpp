/*
 * Passes each setting on to the service that acts on it. The whole set is sent every time and
 * nothing is remembered, so it can be called after any change.
 */
#include "menus/SettingsEffects.h"

#include "platform/audio/Audio.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/services/DisplayOptions.h"
#include "platform/services/Haptics.h"

namespace Ostrel {

void ApplySettings(const GameSettings& settings, Platform::ServiceRegistry& services)
{
    // The order is master, music, effects; all are floats, so a swap would still compile.
    services.Get<Platform::Audio>().SetVolumes({settings.masterVolume, settings.musicVolume, settings.effectsVolume});
    services.Get<Platform::Haptics>().SetEnabled(settings.haptics);
    auto& display = services.Get<Platform::DisplayOptions>();
    display.fullscreen = settings.fullscreen;
    display.frameCap = settings.frameCap;
    display.shadows = settings.shadows;
    display.shadowMapSize = settings.shadowMapSize;
}

} // namespace Ostrel
