#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

// A pressed world-space button has been released.
class OnWorldSpaceButtonUpSignal : public GameSignal<> {};

} // namespace Ostrel
