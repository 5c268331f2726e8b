#include "platform/services/Random.h"

#include <algorithm>
#include <cstdint>

namespace Ostrel::Platform {

Random::Random(std::uint64_t seed, std::uint64_t stream)
{
    Seed(seed, stream);
}

void Random::Seed(std::uint64_t seed, std::uint64_t stream)
{
    // The reference PCG32 seeding, so sequences match the published test vectors.
    state = 0;
    increment = (stream << 1u) | 1u;
    NextUInt();
    state += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt()
{
    const std::uint64_t old = state;
    state = old * 6364136223846793005ULL + increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

std::uint32_t Random::NextBelow(std::uint32_t bound)
{
    if (bound == 0) {
        return 0;
    }
    // Lemire's multiply-and-reject: unbiased, and usually without a division.
    std::uint64_t product = std::uint64_t{NextUInt()} * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = std::uint64_t{NextUInt()} * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int Random::Range(int min, int max)
{
    if (min == max) {
        return min;
    }
    if (min > max) {
        std::swap(min, max);
    }
    // The span of two ints always fits in 32 unsigned bits.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + NextBelow(span));
}

float Random::Range(float min, float max)
{
    // 24 random bits map exactly onto floats in [0, 1], both ends reachable.
    const float unit = static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
    const float value = min + (max - min) * unit;
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

} // namespace Ostrel::Platform
