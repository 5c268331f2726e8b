#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

// A tutorial goal has been reached.
class TutorChangeStateSignal : public GameSignal<int> {};

} // namespace Ostrel
