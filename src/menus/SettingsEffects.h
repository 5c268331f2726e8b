#pragma once

#include "menus/GameSettings.h"

namespace Ostrel::Platform {
class ServiceRegistry;
}

namespace Ostrel {

// Puts settings into effect at once through the engine's services: the audio volumes, the
// haptics switch and the display options (fullscreen, frame cap, shadows), which the window run
// and the renderer read every frame.
void ApplySettings(const GameSettings& settings, Platform::ServiceRegistry& services);

} // namespace Ostrel
