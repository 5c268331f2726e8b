#pragma once

#include <atomic>
#include <cstdint>

namespace Ostrel {

// Moves each time a component holding one is made or freed, so a reader that keeps the components
// of a type it found in the scene (the state dump, asked several times a second) searches again
// only once the count has moved. A member of the counted component; copies count as made. Atomic:
// a window builds its game on a thread of its own.
template <class Counted>
class LifeCount {
public:
    LifeCount() noexcept { Moved(); }
    LifeCount(const LifeCount&) noexcept { Moved(); }
    LifeCount& operator=(const LifeCount&) noexcept { return *this; }
    ~LifeCount() { Moved(); }

    static std::uint64_t Changes() { return changes.load(std::memory_order_relaxed); }

private:
    static void Moved() { changes.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint64_t> changes{0};
};

} // namespace Ostrel
