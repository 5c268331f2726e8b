#pragma once

#include <compare>
#include <cstdint>

namespace Ostrel::Platform {

// Names an engine object by slot and generation. Generation 0 never names anything, so a
// default-constructed handle is null; a slot's generation grows each time the slot is reused, so a
// handle to a freed object stays null forever.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    auto operator<=>(const Handle&) const = default;
};

struct HandleHash {
    std::size_t operator()(const Handle& h) const noexcept
    {
        return (static_cast<std::size_t>(h.generation) << 32) ^ h.index;
    }
};

} // namespace Ostrel::Platform
