#include "menus/SettingsEffects.h"

#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/DisplayOptions.h"
#include "platform/services/Haptics.h"

namespace Ostrel {

void ApplySettings(const GameSettings& settings, Platform::Scene& scene)
{
    Platform::Audio::Of(scene).SetVolumes({settings.masterVolume, settings.musicVolume, settings.effectsVolume});
    Platform::Engine* engine = scene.engine();
    if (!engine) return;
    if (auto* haptics = engine->services().Find<Platform::Haptics>()) haptics->SetEnabled(settings.haptics);
    if (auto* display = engine->services().Find<Platform::DisplayOptions>()) {
        display->fullscreen = settings.fullscreen;
        display->frameCap = settings.frameCap;
        display->shadows = settings.shadows;
        display->shadowMapSize = settings.shadowMapSize;
    }
}

} // namespace Ostrel
