#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

class TowerComponent;

// A hit has brought a built tower's health to 0 or below.
class DestroyTowerSignal : public GameSignal<TowerComponent&> {};

} // namespace Ostrel
