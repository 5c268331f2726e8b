#pragma once

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// A radial dead zone: a stick closer to centre than deadZone reads as exactly zero, and the rest of
// the travel is stretched back to 0..1 so small pushes past the dead zone still steer gently.
// Raw axes are -1..1; the result has length at most 1.
glm::vec2 ApplyRadialDeadZone(glm::vec2 raw, float deadZone);

// SDL axis values (-32768..32767, y down) to a stick vector (-1..1, y up).
glm::vec2 StickFromAxes(int x, int y);

} // namespace Ostrel::Platform
