#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Ostrel::Platform {

// A change in the set of overlapping (trigger, collider) pairs: the two collider ids, lower first.
struct TriggerEvent {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    bool enter = true;
};

// The overlapping pairs of the last step, as sorted keys. Each step's pairs are compared with the
// previous ones: new pairs enter, missing pairs exit, the rest stay silent. A collider that leaves
// the world drops its pairs without an exit.
class TriggerTracker {
public:
    static std::uint64_t Key(std::uint32_t a, std::uint32_t b)
    {
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(a) << 32) | b;
    }

    // `found` may hold duplicates and be in any order; it is sorted in place.
    void Update(std::vector<std::uint64_t>& found, std::vector<TriggerEvent>& events);
    void Forget(std::uint32_t colliderId);
    std::size_t PairCount() const { return pairs.size(); }
    bool Contains(std::uint32_t a, std::uint32_t b) const;

private:
    std::vector<std::uint64_t> pairs;
};

} // namespace Ostrel::Platform
