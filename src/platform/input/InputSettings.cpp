/*
 * Hands the layer mask authored in the scene to the scene's InputModule on Awake.
 */
#include "platform/input/InputSettings.h"

#include "platform/core/Scene.h"
#include "platform/input/InputModule.h"

namespace Ostrel::Platform {

void InputSettings::Awake() { scene().Module<InputModule>().pickLayerMask = pickLayerMask; }

} // namespace Ostrel::Platform
