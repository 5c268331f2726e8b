#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

class LockZoneComponent;

// A completed fence opens its locked zone.
class UnlockZoneSignal : public GameSignal<LockZoneComponent&> {};

} // namespace Ostrel
