#pragma once

#include <cstdint>

namespace Ostrel::Platform {

// How a looping tween begins its next loop.
enum class LoopType : std::uint8_t {
    Restart, // jump back to the start value and play forward again
    Yoyo,    // play backward to the start value, then forward again, and so on
};

} // namespace Ostrel::Platform
