/*
 * Checks easing curves by their ends, their extremes and a few known values. One table row per
 * curve gives the lowest and highest value it should reach, and a parameterized test samples the
 * curve against that row. A separate test compares some halfway values, since curves with equal
 * bounds could otherwise be swapped unnoticed.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Ostrel::Platform {
namespace {

struct EaseCase {
    Ease ease;
    float lowest;  // bounds of the curve between the ends
    float highest;
};

class EaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, StartsAtZeroEndsAtOneAndStaysInItsRange)
{
    const EaseCase& c = GetParam();
    // The ends are compared exactly, so that a finished tween lands on its target with no rounding
    // left over.
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
    float low = 0.0f;
    float high = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float v = EaseValue(c.ease, static_cast<float>(i) / 1000.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Near, not just within: the curve has to reach both bounds. An InBack that failed to dip to
    // about -0.1 would fail here.
    EXPECT_NEAR(low, c.lowest, 0.01f);
    EXPECT_NEAR(high, c.highest, 0.01f);
}

const EaseCase easeCases[] = {
    {Ease::Linear, 0, 1},     {Ease::InQuad, 0, 1},     {Ease::OutQuad, 0, 1},   {Ease::InOutQuad, 0, 1},
    {Ease::InCubic, 0, 1},    {Ease::OutCubic, 0, 1},   {Ease::InOutCubic, 0, 1}, {Ease::InSine, 0, 1},
    {Ease::OutSine, 0, 1},    {Ease::InOutSine, 0, 1},  {Ease::InBack, -0.1f, 1}, {Ease::OutBack, 0, 1.1f},
    {Ease::InOutBack, -0.1f, 1.1f},
};

INSTANTIATE_TEST_SUITE_P(AllEases, EaseCurve, ::testing::ValuesIn(easeCases),
                         [](const auto& info) { return std::string(EaseName(info.param.ease)); });

TEST(EaseCurve, HalfwayValuesMatchTheirFormulas)
{
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutCubic, 0.5f), 0.5f);
    // 1 - 0.5^3 = 0.875, just as OutQuad above gives 1 - 0.5^2 = 0.75.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutCubic, 0.5f), 0.875f);
}

} // namespace
} // namespace Ostrel::Platform
