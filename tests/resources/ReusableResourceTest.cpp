/*
 * Checks that resource nodes grow at their spots, come back after removal and stay out of the
 * level record. Tests start the Regrow scene, remove or use up a grown node, let time pass and
 * look at the system's current nodes and the scene's roots. Positions are compared with the spot
 * objects under the system, so the expected places come from the scene itself. Start has to run
 * first, since nodes grow only with the state's first update.
 */
#include "framework/SavedRecord.h"
#include "platform/tween/TweenManager.h"
#include "resources/ResourceExtractSystem.h"
#include "resources/ResourceScene.h"
#include "resources/ReusableResourceSystem.h"
#include "world/ResourceComponent.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

// Looks at the roots only, in scene order and without their children. The test of the first frame
// relies on that order when it pairs the trees with the spots.
std::vector<Platform::SceneObject*> Named(Platform::Scene& scene, const std::string& name)
{
    std::vector<Platform::SceneObject*> found;
    for (const auto& root : scene.roots())
        if (root->name() == name) found.push_back(root.get());
    return found;
}

class ReusableResources : public ::testing::Test {
protected:
    ReusableResourceSystem& System() { return fixture.Get<ReusableResourceSystem>("/States/Game/Regrow"); }
    glm::vec3 Spot(const std::string& name) { return fixture.Object("/States/Game/Regrow/" + name).transform().position(); }

    // Start-up runs in the first frame; a state's frame updates begin with the next one.
    void Start() { fixture.Frames(2); }

    ResourceScene fixture{ResourceScene::Regrow};
};

TEST_F(ReusableResources, FirstFrameGrowsANodeAtEverySpotBesideItsSeedling)
{
    Start();
    EXPECT_EQ(Named(fixture.scene(), "Seedling").size(), 3u);
    auto trees = Named(fixture.scene(), "Grown Tree");
    auto rocks = Named(fixture.scene(), "Grown Rock");
    ASSERT_EQ(trees.size(), 2u);
    ASSERT_EQ(rocks.size(), 1u);
    EXPECT_EQ(trees[0]->transform().position(), Spot("Wood Spot 1"));
    EXPECT_EQ(trees[1]->transform().position(), Spot("Wood Spot 2"));
    EXPECT_EQ(rocks[0]->transform().position(), Spot("Stone Spot 1"));
    EXPECT_EQ(trees[0]->GetComponent<ResourceComponent>()->id, -1) << "grown nodes are not recorded";

    // Springs up: flat at once, over-tall at 0.3 s, its size at 0.5 s.
    EXPECT_LT(trees[0]->transform().localScale().y, 0.2f);
    // The nodes grew during the last frame of Start, so that frame is taken off the 0.3 s to meet
    // the peak.
    fixture.Seconds(0.3f - ResourceScene::FrameTime);
    EXPECT_NEAR(trees[0]->transform().localScale().y, 1.3f, 0.02f);
    // Now 0.55 s in, past the end at 0.5 s, so the size can be compared exactly and no tween may
    // be left.
    fixture.Seconds(0.25f);
    EXPECT_EQ(trees[0]->transform().localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(fixture.scene().Module<Platform::TweenManager>().IsTweening(*trees[0]));
}

TEST_F(ReusableResources, RemovedNodeRegrowsAtTheFirstTickAfterwardsOnlyAtItsSpot)
{
    Start();
    // Held from before the wait, so the check below compares identity: a new tree at the same spot
    // would not pass.
    Platform::Ref<Platform::SceneObject> other = System().currentWoods[1];
    fixture.Seconds(2.0f);
    fixture.scene().Destroy(*System().currentWoods[0]);
    // The regrowth must come between 19.5 and 20.1 s after Start, which is only 17.5 to 18.1 s
    // after the removal. The wait is thus measured from the running tick, not from the moment the
    // node went.
    fixture.Seconds(17.5f);
    EXPECT_FALSE(System().currentWoods[0]) << "regrown before the period was over";
    fixture.Seconds(0.6f);
    ASSERT_TRUE(System().currentWoods[0]);
    EXPECT_EQ(System().currentWoods[0]->transform().position(), Spot("Wood Spot 1"));
    EXPECT_EQ(System().currentWoods[1], other) << "a standing node was replaced";
    EXPECT_EQ(Named(fixture.scene(), "Grown Tree").size(), 2u);
}

TEST_F(ReusableResources, PeriodOfZeroTicksEveryFrame)
{
    // Set before the first frame, so start-up already sees a period of zero.
    System().timeToRespawn = 0.0f;
    Start();
    fixture.scene().Destroy(*System().currentStones[0]);
    fixture.Frames(2);
    EXPECT_TRUE(System().currentStones[0]);
    // One rock in spite of a tick each frame: an occupied spot must not get a second node.
    EXPECT_EQ(Named(fixture.scene(), "Grown Rock").size(), 1u);
}

TEST_F(ReusableResources, UsingUpAGrownNodePaysAndSavesButRecordsNothing)
{
    Start();
    auto& node = *System().currentWoods[0]->GetComponent<ResourceComponent>();
    PlayerData& player = fixture.Player();
    // A copy, because the extraction below works on the live record.
    const Level before = *player.level;
    fixture.Get<ResourceExtractSystem>("/States/Game/Extraction").ExtractResource(node, *player.axe, *player.woods);
    // Read before another frame runs: the removal is only requested so far, and the reference
    // would not outlive it.
    EXPECT_TRUE(node.IsDestroyRequested()) << "its only part fell";
    EXPECT_EQ(*player.level, before);
    const auto saved = SavedRecord::StoredJson(*fixture.store().GetString("saveKey"));
    EXPECT_EQ(saved["woods"]["count"], 2.0);
}

} // namespace
} // namespace Ostrel::Testing
