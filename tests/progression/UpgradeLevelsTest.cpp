/*
 * Checks how a saved upgrade level is fitted to a table of a given length, and how prices are
 * written as text. Both are plain functions, so no scene is needed.
 */
#include "progression/UpgradeLevels.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

struct ClampCase {
    const char* name;
    int saved;
    std::size_t tableLength;
    int level;
};

// Valid levels run from -1, nothing bought, to length - 1: a saved 4 with 2 entries becomes 1. The
// length is unsigned, so an empty table is a case of its own; 0 - 1 would wrap around instead of
// giving -1.
const ClampCase ClampCases[] = {
    {"NothingBoughtStays", -1, 3, -1},
    {"LastLevelStays", 2, 3, 2},
    {"PastAShortenedTableIsItsLastLevel", 4, 2, 1},
    {"EmptyTableHasOnlyTheStarter", 1, 0, -1},
    {"BelowNothingBoughtIsNothingBought", -5, 3, -1},
};

class UpgradeLevelClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(UpgradeLevelClamp, KeepsSavedLevelsInsideTheTable)
{
    const ClampCase& c = GetParam();
    EXPECT_EQ(UpgradeLevels::Clamp(c.saved, c.tableLength), c.level);
}

INSTANTIATE_TEST_SUITE_P(Upgrades, UpgradeLevelClamp, ::testing::ValuesIn(ClampCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradePrice, WholePricesWithoutADecimalPoint)
{
    EXPECT_EQ(UpgradeLevels::PriceText(30.0f), "30");
    EXPECT_EQ(UpgradeLevels::PriceText(0.0f), "0");
    EXPECT_EQ(UpgradeLevels::PriceText(12.5f), "12.5");
}

} // namespace
} // namespace Ostrel::Testing
