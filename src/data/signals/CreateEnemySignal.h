#pragma once

#include "data/signals/GameSignal.h"

namespace Ostrel {

class EnemyComponent;

// An enemy has been created at nightfall, or re-created from a saved night.
class CreateEnemySignal : public GameSignal<EnemyComponent&> {};

} // namespace Ostrel
