#pragma once

#include "menus/GameSettings.h"

namespace Ostrel::Platform {
class Scene;
}

namespace Ostrel {

// Puts settings into effect at once through the engine's services: the audio volumes, the
// haptics switch and the display options (fullscreen, frame cap, shadows). Services a run does not
// have (a bare scene, a headless run without a window) are skipped.
void ApplySettings(const GameSettings& settings, Platform::Scene& scene);

} // namespace Ostrel
