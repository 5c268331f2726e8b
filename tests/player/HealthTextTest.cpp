/*
 * Checks, row by row, how a current and a maximum health value are turned into the label
 * "current/maximum".
 */
#include "player/HealthText.h"

#include <gtest/gtest.h>

#include <limits>

namespace Ostrel::Testing {
namespace {

struct HealthTextCase {
    const char* name;
    float current;
    float maximum;
    const char* text;
};

// 72.5 and 73.5 are exact in a float, so they are real ties: one goes down to 72, the other up to
// 74. Nothing is capped at zero, as -20 shows, and 150.2 reads 150 through rounding alone.
const HealthTextCase HealthTextCases[] = {
    {"Hurt", 73.0f, 100.0f, "73/100"},
    {"AlmostFullShowsFull", 99.6f, 100.0f, "100/100"},
    {"HalfRoundsToEvenDown", 72.5f, 100.0f, "72/100"},
    {"HalfRoundsToEvenUp", 73.5f, 100.0f, "74/100"},
    {"ExactZero", 0.0f, 100.0f, "0/100"},
    {"BelowZeroAfterTheFatalHit", -20.0f, 150.0f, "-20/150"},
    {"RegenerationOvershoot", 150.2f, 150.0f, "150/150"},
    {"NotANumberReadsZero", std::numeric_limits<float>::quiet_NaN(), 100.0f, "0/100"},
};

class HealthTextTable : public ::testing::TestWithParam<HealthTextCase> {};

TEST_P(HealthTextTable, NearestWholeNumbersWithTiesToEven)
{
    const HealthTextCase& c = GetParam();
    EXPECT_EQ(HealthText::Format(c.current, c.maximum), c.text);
}

INSTANTIATE_TEST_SUITE_P(Health, HealthTextTable, ::testing::ValuesIn(HealthTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
