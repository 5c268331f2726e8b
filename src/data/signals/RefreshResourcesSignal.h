#pragma once

#include "data/enums/EResources.h"
#include "data/signals/GameSignal.h"

namespace Ostrel {

// A resource counter has changed.
class RefreshResourcesSignal : public GameSignal<EResources> {};

} // namespace Ostrel
