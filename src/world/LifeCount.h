#pragma once

#include <cstdint>

namespace Ostrel {

// Moves each time a component holding one is made or freed, so a reader that keeps the components
// of a type it found in the scene (the state dump, asked several times a second) searches again
// only once the count has moved. A member of the counted component; copies count as made.
template <class Counted>
class LifeCount {
public:
    LifeCount() noexcept { ++changes; }
    LifeCount(const LifeCount&) noexcept { ++changes; }
    LifeCount& operator=(const LifeCount&) noexcept { return *this; }
    ~LifeCount() { ++changes; }

    static std::uint64_t Changes() { return changes; }

private:
    static inline std::uint64_t changes = 0;
};

} // namespace Ostrel
