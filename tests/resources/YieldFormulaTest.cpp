/*
 * Checks how much a hit pays and how many hits a node withstands. One table feeds two tests: the
 * bare formula, and real hits on a node built to the row's numbers, so that both must agree.
 * Further tests cover rounding, damages that are not finite, and the warnings for starting tools
 * out of range. Damage plays two parts here: it is clamped for the pay, but knocks off parts
 * unclamped.
 */
#include "framework/Bootstrap.h"
#include "platform/core/Log.h"
#include "resources/ResourceExtractSystem.h"
#include "resources/ResourceScene.h"
#include "resources/YieldFormula.h"
#include "world/ResourceComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Ostrel::Testing {
namespace {

struct YieldCase {
    const char* name;
    float damage;
    int parts;
    // Divides the damage done to the parts but not the pay: with strength 2 and damage 1, five
    // parts take 10 hits, and each still pays 2, 20 in all.
    int strength;
    int resourceCount;
    int perHit;    // the first hit's count
    int hits;      // hits until the node is used up
    int totalPaid; // counter gain over all hits, the rest of the last hit included
};

// The worked examples first, then damages the formula has to clamp.
const YieldCase YieldCases[] = {
    {"OnePartPerHit", 1.0f, 5, 1, 10, 2, 5, 10},
    {"HalfStrengthFallsEverySecondHit", 1.0f, 5, 2, 10, 2, 10, 20},
    {"TwoPartsPerHit", 2.0f, 4, 1, 10, 5, 2, 10},
    {"TieRoundsDownToEvenAndRestIsPaid", 1.0f, 2, 1, 5, 2, 2, 5},
    {"TieRoundsUpToEvenAndNothingTakenBack", 1.0f, 2, 1, 7, 4, 2, 8},
    {"FractionalDamageTruncates", 2.9f, 4, 1, 10, 5, 2, 10},
    {"DamageBelowOneCountsAsOne", 0.5f, 5, 1, 10, 2, 10, 20},
    {"ZeroDamageCountsAsOne", 0.0f, 5, 1, 10, 2, 0, 0},
    {"DamageAboveThePartsCountsAsAllParts", 8.0f, 5, 1, 10, 10, 1, 10},
    {"HugeDamageClearsInOneHit", 1e9f, 3, 1, 9, 9, 1, 9},
};

class YieldFormulaTable : public ::testing::TestWithParam<YieldCase> {};

TEST_P(YieldFormulaTable, FormulaGivesTheHitsShare)
{
    const YieldCase& c = GetParam();
    // The damage counts as whole parts, at least one and at most all of them. For 10 resources in
    // 4 parts, 2.9 counts as 2 parts and pays 5.
    EXPECT_EQ(YieldFormula::HitYield(c.resourceCount, c.parts, c.damage), c.perHit);
}

// The same numbers through real hits on a node of the fixture scene.
TEST_P(YieldFormulaTable, HitsOnANodePayAndUseItUp)
{
    const YieldCase& c = GetParam();
    ResourceScene fixture;
    fixture.Frames(1);
    auto& system = fixture.Get<ResourceExtractSystem>("/States/Game/Extraction");
    Platform::SceneObject& node = fixture.scene().CreateObject("Test Node");
    node.SetTag("Resource");
    auto& res = node.AddComponent<ResourceComponent>();
    for (int i = 0; i < c.parts; ++i) res.resourceParts.emplace_back(node.CreateChild("Part " + std::to_string(i)).transform());
    // Must match the number of parts made above. The list shrinks as parts fall, while the pay per
    // hit stays the same.
    res.resourcesPartsCount = c.parts;
    res.resourceCount = c.resourceCount;
    res.strength = c.strength;

    PlayerData& player = fixture.Player();
    const PlayerWeapon axe{c.damage, -1};
    int hits = 0;
    // Negative until the first hit is measured, so a later gain cannot overwrite it.
    float firstGain = -1.0f;
    // A zero damage never knocks a part off: the node stands however often it is hit.
    const int maxHits = c.hits == 0 ? 20 : 100;
    // The cap ends the loop when parts never fall; the largest count expected in the table is 10,
    // far below 100.
    while (!res.resourceParts.empty() && hits < maxHits) {
        const float before = player.woods->count;
        system.ExtractResource(res, axe, *player.woods);
        if (firstGain < 0.0f) firstGain = player.woods->count - before;
        ++hits;
    }
    // Holds for zero damage too: the hit pays 2 as if it were one part, although nothing falls.
    EXPECT_EQ(static_cast<int>(firstGain), c.perHit);
    // Leaves before the totals, since each of the 20 hits has paid and the row's zeros stand for a
    // node that is never used up.
    if (c.hits == 0) {
        EXPECT_FALSE(res.resourceParts.empty()) << "a hit without damage knocked a part off";
        return;
    }
    EXPECT_EQ(hits, c.hits);
    // Includes the rest: 5 in two parts pays 2 per hit, and the last hit adds the missing 1. With
    // 7 the hits pay 4 each, and the 8 is left as it is.
    EXPECT_EQ(static_cast<int>(player.woods->count), c.totalPaid);
    EXPECT_TRUE(res.IsDestroyRequested()) << "a used-up node keeps its component";
}

INSTANTIATE_TEST_SUITE_P(Yield, YieldFormulaTable, ::testing::ValuesIn(YieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YieldFormula, RoundsHalvesToEvenAndSurvivesNonFiniteDamage)
{
    // A tie goes to the even neighbour, on the negative side as well; 2.4999 is no tie and simply
    // rounds to the nearest.
    EXPECT_EQ(YieldFormula::RoundHalfToEven(2.5f), 2);
    EXPECT_EQ(YieldFormula::RoundHalfToEven(3.5f), 4);
    EXPECT_EQ(YieldFormula::RoundHalfToEven(-2.5f), -2);
    EXPECT_EQ(YieldFormula::RoundHalfToEven(2.4999f), 2);
    // NaN compares false with everything, so an ordinary range check can let it through. It has to
    // count as one part, like minus infinity, giving 10 / 5 = 2; plus infinity counts as all five.
    EXPECT_EQ(YieldFormula::HitYield(10, 5, std::numeric_limits<float>::quiet_NaN()), 2);
    EXPECT_EQ(YieldFormula::HitYield(10, 5, std::numeric_limits<float>::infinity()), 10);
    EXPECT_EQ(YieldFormula::HitYield(10, 5, -std::numeric_limits<float>::infinity()), 2);
}

// A starting tool that the clamp has to bend is reported once, naming where the value comes from.
TEST(YieldFormula, ConfigurationCheckWarnsAboutToolsOutOfRange)
{
    // Created before the scene, so that warnings logged during start-up are counted too.
    Platform::ScopedLogCapture log;
    ResourceScene fixture;
    auto& system = fixture.Get<ResourceExtractSystem>("/States/Game/Extraction");
    fixture.Frames(1);
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 0) << log.Text();
    EXPECT_TRUE(system.starterData) << "the scene's starting values were not injected";

    StarterData weak;
    // One tool for each end of the range: 0.5 is below the single part a hit must take, and 9 is
    // above the two parts of /Rock.
    weak.startAxeDamage = 0.5f;
    weak.startPickDamage = 9.0f;
    system.starterData = &weak;
    system.CheckWeaponDamages();
    EXPECT_TRUE(log.Contains("StarterData: startAxeDamage is 0.5: a hit of the axe must knock off 1 to 5 whole parts of "
                             "/Tree; hits count it as 1"))
        << log.Text();
    EXPECT_TRUE(log.Contains("StarterData: startPickDamage is 9: a hit of the pick must knock off 1 to 2 whole parts "
                             "of /Rock; hits count it as 2"))
        << log.Text();
    // Exactly one warning per tool, as start-up had logged none.
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 2) << log.Text();
}

} // namespace
} // namespace Ostrel::Testing
