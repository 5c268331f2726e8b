/*
 * Checks the rounding rules of building payments against tables of worked numbers: the plank a
 * piece lands on, the health it repairs, and the construction parts that leave with it. Each group
 * pairs a case struct with a parameterised test that feeds one row to BuildMath. The first two
 * groups check single results, while the last plays a whole payment and hands the carry from piece
 * to piece.
 */
#include "buildings/BuildMath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

struct PlankCase {
    const char* name;
    int planks;
    int cost;
    int piece;
    int plank;
};

class PlankChoice : public ::testing::TestWithParam<PlankCase> {};

TEST_P(PlankChoice, PieceLandsOnThePlankOfItsShareWithHalvesToEven)
{
    const PlankCase& c = GetParam();
    EXPECT_EQ(BuildMath::PlankIndex(c.planks, c.cost, c.piece), c.plank);
}

const PlankCase PlankCases[] = {
    {"FirstPieceOnFirstPlank", 10, 20, 0, 0},
    {"HalfGoesDownToEvenZero", 10, 20, 1, 0},
    {"SecondPlank", 10, 20, 2, 1},
    {"HalfGoesUpToEvenTwo", 10, 20, 3, 2},
    {"HalfGoesDownToEvenTwo", 10, 20, 5, 2},
    {"LastPieceOnLastPlank", 10, 20, 19, 9},
    {"MorePlanksThanPiecesSkipPlanks", 8, 4, 3, 6},
    {"ClampedToTheLastPlank", 8, 8, 8, 7},
    {"OnePlankTakesEveryPiece", 1, 5, 4, 0},
};

INSTANTIATE_TEST_SUITE_P(BuildMath, PlankChoice, ::testing::ValuesIn(PlankCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RepairCase {
    const char* name;
    float maxHealth;
    int cost;
    float currentHealth;
    int pieceValue;
    int rebuildCost;
};

class RepairCost : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairCost, MissingHealthInWholePiecesRoundedUp)
{
    const RepairCase& c = GetParam();
    // The rounded piece value, not the exact quotient, goes into the rebuild cost below.
    const int p = BuildMath::PieceValue(c.maxHealth, c.cost);
    EXPECT_EQ(p, c.pieceValue);
    EXPECT_EQ(BuildMath::RebuildCost(c.maxHealth, c.currentHealth, p), c.rebuildCost);
}

// 100 / 8 = 12.5 makes a piece worth 12, so 60 missing health takes 5 pieces. 10 / 4 = 2.5 makes
// it 2, and 5 missing health then takes 2.5 pieces, rounded up to 3.
const RepairCase RepairCases[] = {
    {"TwelveAndAHalfRoundsToTwelve", 100.0f, 8, 40.0f, 12, 5},
    {"OneHitCostsOnePiece", 100.0f, 8, 90.0f, 12, 1},
    {"QuarterPieces", 100.0f, 4, 0.0f, 25, 4},
    {"ExactHalfToEvenTwo", 10.0f, 4, 5.0f, 2, 3},
    {"FullHealthCostsNothing", 150.0f, 10, 150.0f, 15, 0},
    {"DoubleHealthRaisesThePieceValue", 650.0f, 10, 10.0f, 65, 10},
};

INSTANTIATE_TEST_SUITE_P(BuildMath, RepairCost, ::testing::ValuesIn(RepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PartsCase {
    const char* name;
    int parts;
    int requirements;
    std::vector<int> launchingPieces; // 1-based numbers of the paid pieces that launch parts
    int partsLaunched;
};

class TowerParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(TowerParts, PartsLeaveInGroupsOnceTheRoundedShareExceedsOne)
{
    const PartsCase& c = GetParam();
    float carry = 0.0f;
    std::vector<int> launching;
    int launched = 0;
    for (int piece = 1; piece <= c.requirements; ++piece) {
        const auto share = BuildMath::BuildPartsFor(carry, c.parts, c.requirements);
        carry = share.carry;
        if (share.launch > 0) launching.push_back(piece);
        launched += share.launch;
    }
    EXPECT_EQ(launching, c.launchingPieces);
    EXPECT_EQ(launched, c.partsLaunched);
}

// Ten parts over 30 pieces add a third each. At piece 5 the sum 1.67 rounds to 2, two parts leave
// and the carry drops to -0.33, so the next pair waits until piece 11. With 5 over 5 the sum
// reaches 2 at pieces 2 and 4, and the part added by piece 5 stays behind.
const PartsCase PartsCases[] = {
    {"TenPartsThirtyPieces", 10, 30, {5, 11, 17, 23, 29}, 10},
    {"FivePartsFivePiecesLeavesOneBehind", 5, 5, {2, 4}, 4},
    {"MorePartsThanPieces", 48, 14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 48},
};

INSTANTIATE_TEST_SUITE_P(BuildMath, TowerParts, ::testing::ValuesIn(PartsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
