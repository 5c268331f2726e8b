#include "framework/Bootstrap.h"
#include "framework/SavedRecord.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/services/HapticPattern.h"
#include "platform/ui/Text.h"
#include "resources/ResourceExtractSystem.h"
#include "resources/ResourceScene.h"
#include "world/AttackableComponent.h"
#include "world/ResourceComponent.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

using Platform::HapticPattern;

// The fixture's player swings by switching its weapon's trigger box on and off, as the attack
// animation does; a node is hit when the box starts to overlap it.
class Extraction : public ::testing::Test {
protected:
    void SetUp() override { fixture.Frames(1); }

    void Swing()
    {
        auto& weapon = fixture.Get<Platform::BoxCollider>("/Player/Weapon");
        weapon.SetEnabled(true);
        fixture.Frames(3); // at least one physics step
        weapon.SetEnabled(false);
        fixture.Frames(1);
    }
    void StandAtRock() { fixture.Object("/Player").transform().SetPosition({6.0f, 0.0f, -1.0f}); }
    nlohmann::ordered_json Saved() { return SavedRecord::StoredJson(*fixture.store().GetString("saveKey")); }
    std::string Hud(const std::string& widget) { return fixture.Get<Platform::Text>("/HUD/" + widget + "/Count").text; }

    ResourceScene fixture;
};

TEST_F(Extraction, AxeHitOnATreePaysWoodFeelsLightShowsTheCountAndSaves)
{
    Swing();
    PlayerData& player = fixture.Player();
    EXPECT_EQ(player.woods->count, 2.0f);
    EXPECT_EQ(player.stones->count, 0.0f);
    EXPECT_EQ(Hud("Wood"), "2");
    EXPECT_EQ(fixture.Get<ResourceComponent>("/Tree").resourceParts.size(), 4u);
    EXPECT_FALSE(fixture.Object("/Tree/Part 5").activeSelf()) << "parts fall from the end of the list";
    EXPECT_TRUE(fixture.Object("/Tree/Count Label").activeSelf());
    EXPECT_EQ(fixture.Get<Platform::Text>("/Tree/Count Label/Text").text, "+2");
    EXPECT_EQ(fixture.haptics().Played(), std::vector<HapticPattern>{HapticPattern::LightImpact()});
    EXPECT_EQ(Saved()["woods"]["count"], 2.0);
}

// The level swings every 0.7 s, as long as the label shows: the label must stay up after each hit
// for its full time, not be blanked by the hide the hit before it scheduled.
TEST_F(Extraction, CountLabelHidesOnlyAfterTheLatestHit)
{
    constexpr float SwingFrames = 4 * ResourceScene::FrameTime;
    const auto labelShown = [&] { return fixture.Object("/Tree/Count Label").activeSelf(); };
    Swing();
    fixture.Seconds(ResourceExtractSystem::CountLabelTime - SwingFrames);
    Swing();
    fixture.Seconds(0.3f);
    EXPECT_TRUE(labelShown()) << "the first hit's hide must not hide the second hit's label";
    fixture.Seconds(ResourceExtractSystem::CountLabelTime - 0.3f);
    EXPECT_FALSE(labelShown()) << "the label still hides after the latest hit";
}

TEST_F(Extraction, PickHitOnARockPaysStoneAndFeelsMedium)
{
    StandAtRock();
    Swing();
    PlayerData& player = fixture.Player();
    EXPECT_EQ(player.stones->count, 4.0f) << "7 / 2 = 3.5 goes to the even 4";
    EXPECT_EQ(player.woods->count, 0.0f);
    EXPECT_EQ(Hud("Stone"), "4");
    EXPECT_EQ(fixture.haptics().Played(), std::vector<HapticPattern>{HapticPattern::MediumImpact()});
}

TEST_F(Extraction, SwordSwingThroughATreeGivesNothing)
{
    fixture.Get<AttackableComponent>("/Tree").attackType = EPlayerTypeAttack::sword;
    Swing();
    EXPECT_EQ(fixture.Player().woods->count, 0.0f);
    EXPECT_EQ(fixture.Get<ResourceComponent>("/Tree").resourceParts.size(), 5u);
    EXPECT_TRUE(fixture.haptics().Played().empty());
}

// The last part falls: the node pays the rest, can no longer be hit, is recorded as used up and
// shrinks away; a restart keeps the counter and the record.
TEST_F(Extraction, UsedUpNodeIsRecordedRemovedAndStaysUsedUpAfterARestart)
{
    for (int i = 0; i < 5; ++i) Swing();
    EXPECT_EQ(fixture.Player().woods->count, 10.0f);
    EXPECT_EQ(fixture.Object("/Tree").GetComponent<ResourceComponent>(), nullptr);
    EXPECT_EQ(fixture.Object("/Tree").GetComponent<Platform::CapsuleCollider>(), nullptr);
    EXPECT_EQ(Saved()["level"]["woodsResources"]["0"]["active"], false);
    EXPECT_EQ(Saved()["level"]["stonesResources"]["0"]["active"], true);
    Swing();
    EXPECT_EQ(fixture.Player().woods->count, 10.0f) << "a used-up node was hit again";

    fixture.Seconds(ResourceExtractSystem::NodeRemoveDelay + ResourceExtractSystem::NodeShrinkTime + 0.1f);
    EXPECT_EQ(fixture.scene().Find("/Tree"), nullptr);

    ResourceScene restarted(ResourceScene::Extraction, &fixture.store());
    restarted.Frames(1);
    EXPECT_EQ(restarted.Player().woods->count, 10.0f);
    EXPECT_EQ(restarted.Get<Platform::Text>("/HUD/Wood/Count").text, "10");
    EXPECT_FALSE(restarted.Player().level->woodsResources.at(0).active);
}

// The shake squeezes a node and lets it go back to its own size, also when the next hit cuts the
// squeeze short.
TEST_F(Extraction, ShakeReturnsANodeToItsOwnSize)
{
    auto& system = fixture.Get<ResourceExtractSystem>("/States/Game/Extraction");
    Platform::Transform& tree = fixture.Object("/Tree").transform();
    tree.SetLocalScale(glm::vec3(1.2f));
    system.ActivateResourceEffect(tree);
    fixture.Seconds(0.1f);
    EXPECT_LT(tree.localScale().x, 1.15f);
    system.ActivateResourceEffect(tree);
    fixture.Seconds(0.3f);
    EXPECT_NEAR(tree.localScale().x, 1.2f, 1e-5f);
    EXPECT_NEAR(tree.localScale().y, 1.2f, 1e-5f);
}

TEST_F(Extraction, RecordOfAnEnemyCapableNodeIsMarkedAndAGrownNodeIsNot)
{
    auto& system = fixture.Get<ResourceExtractSystem>("/States/Game/Extraction");
    auto& tree = fixture.Get<ResourceComponent>("/Tree");
    Level& level = *fixture.Player().level;
    level.woodsResourcesEnemies[3].active = true;
    tree.neutralResource = false;
    tree.id = 3;
    system.RefreshLevelData(tree);
    EXPECT_FALSE(level.woodsResourcesEnemies.at(3).active);
    EXPECT_TRUE(level.woodsResources.at(0).active);

    const Level before = level;
    tree.id = -1; // made at run time: not recorded
    system.RefreshLevelData(tree);
    EXPECT_EQ(level, before);
}

} // namespace
} // namespace Ostrel::Testing
