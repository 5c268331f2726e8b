#pragma once

#include "data/enums/EHapticType.h"
#include "data/signals/GameSignal.h"

namespace Ostrel {

// A game event to be felt.
class HapticSignal : public GameSignal<EHapticType> {};

} // namespace Ostrel
