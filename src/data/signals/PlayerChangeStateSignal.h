#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

// The character starts (true) or stops (false) walking.
class PlayerChangeStateSignal : public GameSignal<bool> {};

} // namespace Ostrel
