#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

// The character has died.
class PlayerDeathSignal : public GameSignal<> {};

} // namespace Ostrel
