#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

// The damaging part of the character's swing starts (true) or ends (false).
class PlayerAttackAnimationSignal : public GameSignal<bool> {};

} // namespace Ostrel
