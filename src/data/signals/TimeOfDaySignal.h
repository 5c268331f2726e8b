#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

// Dawn (true) or nightfall (false); also sent once at start with the current half.
class TimeOfDaySignal : public GameSignal<bool> {};

} // namespace Ostrel
