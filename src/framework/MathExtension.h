#pragma once

#include <glm/vec3.hpp>

namespace Ostrel {

class MathExtension {
public:
    // The point at time t of a flight from start to end that rises `height` above the straight line
    // at its middle (the flight of resource pieces and building parts). Outside 0..1 the ground
    // position stays at the clamped end while the arc goes on below it.
    static glm::vec3 Parabola(glm::vec3 start, glm::vec3 end, float height, float t);
};

} // namespace Ostrel
