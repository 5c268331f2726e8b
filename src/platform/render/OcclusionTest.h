#pragma once

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// Whether the straight line of sight from `eye` to `focus` passes through an upright cylinder
// standing on `base` (radius and height in metres, y up). Only the open segment counts: a
// cylinder behind the focus or behind the eye does not block.
bool SightBlockedByCylinder(glm::vec3 eye, glm::vec3 focus, glm::vec3 base, float radius, float height);

} // namespace Ostrel::Platform
