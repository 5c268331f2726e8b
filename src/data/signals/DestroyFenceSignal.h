#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

class FenceComponent;

// A hit has brought a built fence's health to 0 or below.
class DestroyFenceSignal : public GameSignal<FenceComponent&> {};

} // namespace Ostrel
