/*
 * Checks that loot from an enemy is counted, saved and shown by a label that goes away by itself.
 * Each table row gets its own scene, where the loot is paid once and the counters, pieces, saved
 * record and label are read before another frame runs. Only then does time move past the label's
 * animation, and the probe journal tells how long the label existed.
 */
#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"
#include "framework/SavedRecord.h"
#include "platform/ui/Text.h"
#include "resources/ResourceExtractSystem.h"
#include "resources/ResourceScene.h"
#include "resources/ResourceTestTypes.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

struct LootCase {
    const char* name;
    int count;
    EResources type;
    float woods, stones; // counters afterwards
    // Pieces alive straight after the call, before a frame can land one: 3 stones launch 3, gold
    // launches none.
    int pieces;
    const char* label;
};

const LootCase LootCases[] = {
    {"Stone", 3, EResources::stone, 0, 3, 3, "+3"},
    {"Wood", 2, EResources::wood, 2, 0, 2, "+2"},
    {"NothingStillShowsPlusZero", 0, EResources::wood, 0, 0, 0, "+0"},
    {"GoldHasNoPiecesButALabel", 4, EResources::gold, 0, 0, 0, "+4"},
};

class EnemyLoot : public ::testing::TestWithParam<LootCase> {};

// The label of an enemy's yield is nobody's to remove: it goes by itself when its animation ends.
TEST_P(EnemyLoot, PaysShowsALabelThatRemovesItselfAndSaves)
{
    const LootCase& c = GetParam();
    ResourceScene fixture;
    fixture.Frames(1);
    auto& system = fixture.Get<ResourceExtractSystem>("/States/Game/Extraction");
    // ResourceFixtureSetupSystem already saves while the scene starts. Without emptying the store,
    // the check for saveKey below would pass even if the loot saved nothing.
    fixture.store().DeleteAll();
    system.ExtractResourceInEnemy(c.count, c.type, glm::vec3(2.0f, 0.0f, 3.0f));

    PlayerData& player = fixture.Player();
    EXPECT_EQ(player.woods->count, c.woods);
    EXPECT_EQ(player.stones->count, c.stones);
    EXPECT_EQ(system.PiecesAlive(), c.pieces);
    ASSERT_TRUE(fixture.store().GetString("saveKey")) << "the loot was not saved";
    EXPECT_EQ(SavedRecord::StoredJson(*fixture.store().GetString("saveKey"))["stones"]["count"], c.stones);

    Platform::SceneObject* label = fixture.scene().Find("/Loot Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->transform().position(), glm::vec3(2.0f, 0.0f, 3.0f));
    EXPECT_EQ(label->GetComponentInChildren<Platform::Text>()->text, c.label);

    // The animation's one second, plus two frames of slack for its end and the removal.
    fixture.Seconds(1.0f + 2 * ResourceScene::FrameTime);
    EXPECT_EQ(fixture.scene().Find("/Loot Label"), nullptr) << "the loot label outlived its animation";
    for (const DestroyProbe::Entry& e : DestroyProbe::Journal()) {
        if (e.name != "Loot Label") continue;
        EXPECT_NEAR(e.diedTime - e.bornTime, 1.0f, 1.5f * ResourceScene::FrameTime) << "removed by the fallback, not the animation";
    }
}

INSTANTIATE_TEST_SUITE_P(Loot, EnemyLoot, ::testing::ValuesIn(LootCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
