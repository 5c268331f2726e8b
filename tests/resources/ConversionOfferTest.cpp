/*
 * Runs a table of holdings, shares and rates through ConversionOffers::Compute and compares the
 * pieces asked and the gold paid. The cases cover the smallest offer, the upper limit and both
 * kinds of rounding.
 */
#include "resources/ConversionOffer.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

struct OfferCase {
    const char* name;
    float holding;
    float percent;
    float rate;
    // Pieces first, then gold. Half of 37 is 18.5, cut to 18 pieces; 18 * 0.2 = 3.6 rounds to 4
    // gold. Exact halves go to the even number, so 2.5 gives 2 and 3.5 gives 4. The minimum wins
    // over the holding: 3 stones still ask for 5.
    ConversionOffer offer;
};

// Rate 0.2 gold a stone makes 5 stones the smallest offer; 0.1 a log makes it 10 logs.
const OfferCase OfferCases[] = {
    {"HalfOf37StonesPays18For4", 37.0f, 50.0f, 0.2f, {18, 4}},
    {"AllOf37StonesPays37For7", 37.0f, 100.0f, 0.2f, {37, 7}},
    {"ThreeStonesAskTheMinimumOfFive", 3.0f, 50.0f, 0.2f, {5, 1}},
    {"ThreeStonesAllStillAskFive", 3.0f, 100.0f, 0.2f, {5, 1}},
    {"NothingHeldAsksTheMinimum", 0.0f, 100.0f, 0.2f, {5, 1}},
    {"ExactlyTheMinimum", 5.0f, 100.0f, 0.2f, {5, 1}},
    {"ShareAboveAllIsClampedToTheHolding", 20.0f, 150.0f, 0.2f, {20, 4}},
    {"OddPieceAtHalfRateRoundsToEven", 5.0f, 100.0f, 0.5f, {5, 2}},
    {"TwoAndAHalfGoldRoundsToTwo", 25.0f, 100.0f, 0.1f, {25, 2}},
    {"ThreeAndAHalfGoldRoundsToFour", 35.0f, 100.0f, 0.1f, {35, 4}},
    {"FractionalHoldingIsTruncated", 12.9f, 100.0f, 0.2f, {12, 2}},
    {"ZeroShareAsksTheMinimum", 40.0f, 0.0f, 0.1f, {10, 1}},
};

class ConversionOfferTable : public ::testing::TestWithParam<OfferCase> {};

TEST_P(ConversionOfferTable, ClampsTheShareTruncatesThePiecesAndRoundsTheGold)
{
    const OfferCase& c = GetParam();
    EXPECT_EQ(ConversionOffers::Compute(c.holding, c.percent, c.rate), c.offer)
        << c.holding << " held, " << c.percent << " % at " << c.rate;
}

INSTANTIATE_TEST_SUITE_P(Offers, ConversionOfferTable, ::testing::ValuesIn(OfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
