// The crowd's short ranked lists: where an entry goes, what falls off a full list, and that a key
// that ranks nowhere (a NaN distance) never writes past the list.
#include "platform/nav/detail/RankedInsert.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Ostrel::Platform {
namespace {

constexpr int Capacity = 4;
// No case holds or adds this value, so a write past the list cannot pass unnoticed.
constexpr float Sentinel = -1000.0f;

struct Case {
    const char* name;
    // The list before the insert: already ascending, and no longer than Capacity, because the copy
    // loop in the test checks no bounds.
    std::vector<float> held;
    float added;
    std::vector<float> expected;
};

class Ranked : public ::testing::TestWithParam<Case> {};

TEST_P(Ranked, KeepsTheNearestInOrderAndStaysInsideTheList)
{
    const Case& c = GetParam();
    // One slot more than the capacity passed to RankedInsert; that last slot is the guard read at
    // the end.
    std::array<float, Capacity + 1> storage{};
    storage.fill(Sentinel);
    for (std::size_t i = 0; i < c.held.size(); ++i) storage[i] = c.held[i];
    const auto before = [](float a, float b) { return a < b; };
    const int count = RankedInsert(storage.data(), static_cast<int>(c.held.size()), Capacity, c.added, before);
    // Must stop the test on a mismatch, since the loop below indexes expected by count.
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < count; ++i) {
        const float got = storage[static_cast<std::size_t>(i)];
        const float want = c.expected[static_cast<std::size_t>(i)];
        // NaN equals nothing, itself included, so a wanted NaN is matched with isnan instead of
        // ==.
        EXPECT_TRUE(std::isnan(want) ? std::isnan(got) : got == want) << "entry " << i << ": " << got << ", not " << want;
    }
    EXPECT_EQ(storage[Capacity], Sentinel) << "written past the list";
}

const float NaN = std::numeric_limits<float>::quiet_NaN();

// Adding 0.5 to the full list 1, 2, 3, 4 must give 0.5, 1, 2, 3: the count stays 4 and the old
// last entry is gone. Nothing is less than NaN and NaN is less than nothing, so its place is
// behind the others, if there is room.
INSTANTIATE_TEST_SUITE_P(Cases, Ranked,
                         ::testing::Values(Case{"IntoEmpty", {}, 2.0f, {2.0f}},
                                           Case{"InTheMiddle", {1.0f, 3.0f}, 2.0f, {1.0f, 2.0f, 3.0f}},
                                           Case{"FirstPushesTheLastOffWhenFull", {1.0f, 2.0f, 3.0f, 4.0f}, 0.5f, {0.5f, 1.0f, 2.0f, 3.0f}},
                                           Case{"BehindTheLastOfAFullListIsDropped", {1.0f, 2.0f, 3.0f, 4.0f}, 5.0f, {1.0f, 2.0f, 3.0f, 4.0f}},
                                           Case{"NaNIntoAFullListIsDropped", {1.0f, 2.0f, 3.0f, 4.0f}, NaN, {1.0f, 2.0f, 3.0f, 4.0f}},
                                           Case{"NaNGoesLastWhenThereIsRoom", {1.0f, 2.0f}, NaN, {1.0f, 2.0f, NaN}}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Platform
