#pragma once

#include "data/enums/EWorldSpaceButtonsType.h"
#include "data/signals/GameSignal.h"

namespace Ostrel {

// A world-space button has been pressed.
class OnWorldSpaceButtonDownSignal : public GameSignal<EWorldSpaceButtonsType, int> {};

} // namespace Ostrel
