#pragma once

#include <cstdint>

namespace Ostrel::Platform {

// The game's one random source: PCG32 (XSH RR), our own code, so a seed gives the same sequence
// on every platform and standard library (std distributions differ between libraries).
class Random {
public:
    static constexpr std::uint64_t defaultStream = 0xda3e39cb94b95bdbULL;

    explicit Random(std::uint64_t seed, std::uint64_t stream = defaultStream);

    void Seed(std::uint64_t seed, std::uint64_t stream = defaultStream);

    // Uniform in [min, max): max is excluded. min == max gives min; when min > max the bounds are
    // swapped, giving [max, min).
    int Range(int min, int max);
    // Uniform in [min, max], both ends included; the order of the bounds does not matter.
    float Range(float min, float max);

    std::uint32_t NextUInt();
    // Uniform in [0, bound) without modulo bias; bound 0 gives 0.
    std::uint32_t NextBelow(std::uint32_t bound);

private:
    std::uint64_t state = 0;
    std::uint64_t increment = 0;
};

} // namespace Ostrel::Platform
