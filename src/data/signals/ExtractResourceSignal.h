#pragma once

#include "data/enums/EResources.h"
#include "data/signals/GameSignal.h"

#include <glm/vec3.hpp>

namespace Ostrel {

// A slain enemy yields its resources where it fell.
class ExtractResourceSignal : public GameSignal<int, EResources, glm::vec3> {};

} // namespace Ostrel
