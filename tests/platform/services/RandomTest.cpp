/*
 * Pins down the number sequence of the random generator and the bounds of its integer and float
 * ranges. Fixed seeds make each run draw the same numbers, so even the checks based on chance give
 * a repeatable result. A table of integer bounds drives one parameterized test, and separate tests
 * cover the widest int range and floats.
 */
#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace Ostrel::Platform {
namespace {

TEST(Random, MatchesThePublishedPcg32Sequence)
{
    // pcg32-demo with seed 42, stream 54.
    Random random(42, 54);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (const std::uint32_t value : expected) {
        EXPECT_EQ(random.NextUInt(), value);
    }
}

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence)
{
    Random a(1234);
    Random b(1234);
    Random c(1235);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const int value = a.Range(-180, 180);
        EXPECT_EQ(value, b.Range(-180, 180));
        // Two unrelated draws from 360 values still match about once in 360, so a few equal pairs
        // are allowed for below.
        differences += value != c.Range(-180, 180) ? 1 : 0;
    }
    EXPECT_GT(differences, 90);
}

struct IntRange {
    int min;
    int max;
    int lowest;   // expected smallest result
    int highest;  // expected largest result
};

// The upper bound is left out of the results: {0, 2} can give 0 and 1.
const IntRange intRanges[] = {
    {0, 2, 0, 1},
    {-180, 180, -180, 179},
    {5, 6, 5, 5},
    {7, 7, 7, 7},        // empty range gives min
    {10, 3, 3, 9},       // reversed bounds are swapped
    {INT_MAX - 2, INT_MAX, INT_MAX - 2, INT_MAX - 1},
    {INT_MIN, INT_MIN + 3, INT_MIN, INT_MIN + 2},
};

class RandomIntRange : public testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, StaysInsideAndReachesBothEnds)
{
    const IntRange range = GetParam();
    Random random(99);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int value = random.Range(range.min, range.max);
        ASSERT_GE(value, range.lowest);
        ASSERT_LE(value, range.highest);
        seen.insert(value);
    }
    // The widest row has 360 possible results. With 5000 even draws, the chance of missing a given
    // one is about one in a million, so the full count can be demanded.
    if (range.highest - range.lowest < 400) {
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(range.highest - range.lowest + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RandomIntRange, testing::ValuesIn(intRanges));

TEST(Random, FullIntRangeDoesNotOverflow)
{
    Random random(5);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The distance between these bounds is 2^32 - 1, which does not fit in an int.
        const int value = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(value, INT_MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatRangeIncludesBothEnds)
{
    Random random(3);
    // Each starts at the opposite end of the range, so the first draw replaces it.
    float lowest = 2.0f;
    float highest = -1.0f;
    for (int i = 0; i < 200000; ++i) {
        const float value = random.Range(-1.0f, 2.0f);
        ASSERT_GE(value, -1.0f);
        ASSERT_LE(value, 2.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Hitting an exact end is too rare to demand. Over a width of 3, about 67 of 200000 even draws
    // fall within 0.001 of each end.
    EXPECT_LT(lowest, -0.999f);
    EXPECT_GT(highest, 1.999f);
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
    const float reversed = random.Range(3.0f, 1.0f);
    EXPECT_TRUE(reversed >= 1.0f && reversed <= 3.0f);
}

} // namespace
} // namespace Ostrel::Platform
