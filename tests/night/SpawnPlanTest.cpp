/*
 * Checks the two pure steps of planning a night without starting a session: how many enemies the
 * player's progress calls for, and which resource nodes wake to supply them. Both are tables of
 * cases fed straight to SpawnPlan.
 */
#include "night/SpawnPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

struct CountCase {
    const char* name;
    int armor, sword, towers, fences;
    int expected;
};

// Fences count by whole threes: 2 / 3 is 0 and 5 / 3 is 1, so the last row expects one more than
// the first. A result below one is valid and means no enemies.
const CountCase CountCases[] = {
    {"NewGameGetsOne", -1, -1, 0, 2, 1},
    {"FirstPurchasesOfBothMeanNone", 0, 0, 0, 2, -1},
    {"ArmorTwoSwordOneThreeTowersSevenFences", 2, 1, 3, 7, 7},
    {"FencesCountInWholeThrees", -1, -1, 0, 5, 2},
};

class SpawnCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SpawnCount, GrowsWithEquipmentAndBuildings)
{
    const CountCase& c = GetParam();
    PlayerData player;
    // Armor is given a value first, because its level is then reached through it.
    player.armor = PlayerArmor{};
    player.armor->level = c.armor;
    player.sword = PlayerWeapon{10.0f, c.sword};
    player.towerCount = c.towers;
    player.fenceCount = c.fences;
    EXPECT_EQ(SpawnPlan::TargetCount(player), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formula, SpawnCount, ::testing::ValuesIn(CountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds nodes with ids 0 to count - 1, all eligible, then clears one flag on those listed. Listed
// ids should be below count, since indexing the map with another would add a node.
std::map<int, LevelResource> Nodes(int count, std::vector<int> taken = {}, std::vector<int> survived = {})
{
    std::map<int, LevelResource> nodes;
    for (int k = 0; k < count; ++k) {
        LevelResource node;
        node.active = true;
        node.enemy = true;
        nodes[k] = node;
    }
    for (int k : taken) nodes[k].active = false;   // mined out, or an enemy tonight
    for (int k : survived) nodes[k].enemy = false; // came back at a dawn
    return nodes;
}

using Pick = SpawnPlan::Pick;
constexpr EResources S = EResources::stone;
constexpr EResources W = EResources::wood;

struct PickCase {
    const char* name;
    std::map<int, LevelResource> stones, woods;
    int count;
    std::vector<Pick> expected;
};

// Each pass takes a stone and then a wood. In the second case stone 0 is inactive and stone 1 no
// longer an enemy, leaving 2 and 3; only wood 2 is left, so the picks are S2, W2, S3.
const PickCase PickCases[] = {
    {"AlternateThenOneKindGoesOn", Nodes(10), Nodes(1), 5, {{S, 0}, {W, 0}, {S, 1}, {S, 2}, {S, 3}}},
    {"SkipsNodesThatAreGoneOrWokeBefore", Nodes(4, {0}, {1}), Nodes(3, {}, {0, 1}), 3, {{S, 2}, {W, 2}, {S, 3}}},
    // Late nights ask for more than the level holds: the passes end with what there is.
    {"EndsWhenAPassFindsNothing", Nodes(2), Nodes(1), 40, {{S, 0}, {W, 0}, {S, 1}}},
    {"NothingLeftNothingMade", Nodes(2, {0, 1}), Nodes(0), 3, {}},
    {"BelowOneMakesNone", Nodes(3), Nodes(3), -1, {}},
};

class SpawnPicks : public ::testing::TestWithParam<PickCase> {};

TEST_P(SpawnPicks, TakeEligibleNodesInOrder)
{
    const PickCase& c = GetParam();
    EXPECT_EQ(SpawnPlan::Picks(c.stones, c.woods, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Nightfall, SpawnPicks, ::testing::ValuesIn(PickCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
