#pragma once

#include <cstdint>

namespace Ostrel::Platform {

// How a path tween joins its waypoints.
enum class PathType : std::uint8_t {
    Linear,     // straight segments
    CatmullRom, // a smooth curve through every waypoint
};

} // namespace Ostrel::Platform
