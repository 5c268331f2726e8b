#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

// A building has risen or fallen; the navigation mesh must follow.
class RecalculateNavMeshSignal : public GameSignal<> {};

} // namespace Ostrel
