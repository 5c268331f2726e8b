/*
 * Follows one fence through its life: paid piece by piece, raised, damaged, repaired, broken, and
 * restored after a stop. Each test starts a BuildingsLevel on a fresh folder, acts through the
 * build zone or by raising damage events, and compares three views: the live component, its label,
 * and the stored JSON. Timing carries much of the meaning, because a piece is launched first and
 * lands later, and several tests look at or stop the game between the two. The restart test runs
 * two levels one after the other on the same folder.
 */
#include "buildings/BuildingsLevel.h"

#include "platform/core/Scene.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/TempFolder.h"
#include "platform/ui/Text.h"
#include "world/BuildingComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

// Fence 0 of the real level: 8 wood, 150 health (a repair piece gives back 19), 8 planks, and it
// opens fence 1.
namespace Ostrel::Testing {
namespace {

// Reads the text shown on the site, so the tests check the display apart from the counters behind
// it.
std::string Label(const FenceComponent& fence) { return fence.woodText->text; }

// Degrees from b to a, the short way round.
float AngleBetween(float a, float b) { return std::remainder(a - b, 360.0f); }

bool Listed(GameData& game, const BuildingComponent* building)
{
    // Compares by identity: the entry must point to this very component, not to one that looks the
    // same.
    return std::any_of(game.buildings.begin(), game.buildings.end(), [&](const auto& b) { return b.Get() == building; });
}

// Raises the damage event directly, with no enemy in the scene. The handlers run inside Raise, so
// health and repair cost can be checked right after the call. The enemy is a local that only
// carries the damage value and is gone when the function returns.
void Hit(FenceComponent& fence, int times, float damage = 10.0f)
{
    EnemyComponent enemy;
    enemy.attackDamage = damage;
    for (int i = 0; i < times; ++i) fence.OnTakeDamageEvent.Raise(fence, enemy);
}

class FenceBuilding : public ::testing::Test {
protected:
    // Must be declared before data, whose initialiser uses it. Levels are locals of the test body,
    // so they close before the folder goes away.
    Platform::Testing::TempFolder folder;
    std::filesystem::path data = folder.Path() / "data";
};

TEST_F(FenceBuilding, ThreeWoodLeaveOneByOneAndTheLabelCountsOnlyTheLandings)
{
    BuildingsLevel level(data);
    FenceComponent& fence = level.Fence(0);
    level.Open(fence);
    level.Give(EResources::wood, 3.0f);
    level.StandIn(*fence.fenceBuildZone);
    // Long enough for three launches at 0.1 seconds each, too short for the first landing. Held
    // and sendedResources have moved by now; the label has not.
    level.Seconds(0.35f);
    EXPECT_EQ(level.Held(EResources::wood), 0.0f);
    EXPECT_EQ(fence.sendedResources, 3);
    EXPECT_EQ(Label(fence), "8") << "pieces in the air are not yet on the site";
    // By now the three pieces have landed, and the label shows 8 - 3 = 5.
    level.Seconds(1.0f);
    EXPECT_EQ(fence.currentResources, 3);
    EXPECT_EQ(Label(fence), "5");
    EXPECT_EQ(fence.sendedRes.size(), 3u) << "the landed pieces lie on the planks";
    EXPECT_FALSE(fence.builded);
    const auto stored = StoredJson(data)["level"]["fencesDictionary"]["0"];
    EXPECT_EQ(stored["sendedResources"], 3);
    EXPECT_EQ(stored["currentResources"], 3);
}

TEST_F(FenceBuilding, TheLandingThatCompletesTheCostRaisesTheFenceAndOpensTheNextSite)
{
    BuildingsLevel level(data);
    FenceComponent& fence = level.Fence(0);
    FenceComponent& next = level.Fence(1);
    // Requests from the level's start may already be counted, so only the difference says what
    // this build caused.
    const int navBefore = level.navMeshRequests;
    level.Open(fence);
    level.Give(EResources::wood, 8.0f);
    level.StandIn(*fence.fenceBuildZone);
    // Eight launches take about 0.8 seconds, so the last piece is still flying here. The further
    // 0.6 seconds below let it land.
    level.Seconds(1.0f);
    EXPECT_EQ(fence.sendedResources, 8);
    EXPECT_FALSE(fence.builded) << "the last launch does not build; its landing does";
    level.Seconds(0.6f);
    ASSERT_TRUE(fence.builded);
    EXPECT_TRUE(fence.fenceBuilding->sceneObject().activeSelf());
    EXPECT_FALSE(fence.foundation->sceneObject().activeSelf());
    EXPECT_FALSE(fence.fenceBuildZone->sceneObject().activeSelf());
    EXPECT_TRUE(fence.fenceHealthCollider->enabled());
    EXPECT_TRUE(fence.buildingComponent->targetAI);
    EXPECT_TRUE(Listed(level.game(), fence.buildingComponent.Get()));
    // The fence changes several objects when it rises but asks for one navmesh rebuild.
    EXPECT_EQ(level.navMeshRequests, navBefore + 1);
    EXPECT_EQ(level.player().fenceCount, 1);
    EXPECT_TRUE(next.fenceBuildZone->sceneObject().activeSelf());
    const auto stored = StoredJson(data);
    EXPECT_TRUE(stored["level"]["fencesDictionary"]["0"]["builded"].get<bool>());
    EXPECT_TRUE(stored["level"]["fencesDictionary"]["1"]["available"].get<bool>());
    EXPECT_EQ(stored["fenceCount"], 1);
}

// Pieces are whole units: half a unit is neither sent nor taken from the player, and it stays in
// the record untouched.
TEST_F(FenceBuilding, LessThanAWholePieceSendsNothing)
{
    BuildingsLevel level(data);
    FenceComponent& fence = level.Fence(0);
    level.Open(fence);
    level.Give(EResources::wood, 0.5f);
    level.StandIn(*fence.fenceBuildZone);
    level.Seconds(0.5f);
    EXPECT_EQ(fence.sendedResources, 0);
    EXPECT_EQ(level.Held(EResources::wood), 0.5f);
}

// The expected state after a number of hits of 10 damage each. For a fallen fence rebuildCost is
// not compared, so its 0 in the table is only a filler.
struct DamageCase {
    const char* name;
    int hits;
    float health;    // afterwards
    int rebuildCost; // afterwards, while it stands
    bool standing;
};

// The base fixture is already a gtest Test, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class FenceDamage : public FenceBuilding, public ::testing::WithParamInterface<DamageCase> {};

// The cases split at zero health. A standing fence keeps its damage, leans, and opens its zone for
// repair. A fallen one gives up its count, its collider and its place as a target, and becomes an
// open site whose health is already back at 150 for the next build.
TEST_P(FenceDamage, HitsLowerHealthOpenTheRepairAndBreakTheFenceAtZero)
{
    const DamageCase& c = GetParam();
    BuildingsLevel level(data);
    FenceComponent& fence = level.Fence(0);
    level.Build(fence);
    const int navBefore = level.navMeshRequests;
    Hit(fence, c.hits);
    level.Seconds(0.2f);
    EXPECT_EQ(fence.builded, c.standing);
    EXPECT_EQ(fence.currentHealth, c.health);
    EXPECT_EQ(StoredJson(data)["level"]["fencesDictionary"]["0"]["currentHealth"].get<float>(), c.health);
    if (c.standing) {
        EXPECT_EQ(fence.rebuildCost, c.rebuildCost);
        EXPECT_EQ(Label(fence), std::to_string(c.rebuildCost));
        EXPECT_TRUE(fence.fenceBuildZone->sceneObject().activeSelf()) << "repair wood is taken";
        // Parts lean 0.05 degrees for each lost health point: 40 lost gives 2 degrees, backwards
        // for part 0 and forwards for part 1. Angles read back may come as 358 instead of -2,
        // which is why the comparison goes through AngleBetween.
        const float tilt = 0.05f * (fence.maxHealth - c.health);
        EXPECT_NEAR(AngleBetween(fence.partsTransform[0]->localEulerAngles().x, fence.partsStartRotation[0].x), -tilt, 0.01f);
        EXPECT_NEAR(AngleBetween(fence.partsTransform[1]->localEulerAngles().x, fence.partsStartRotation[1].x), tilt, 0.01f);
        // Damage that leaves the fence standing must not ask for a new navmesh; only the fall
        // does.
        EXPECT_EQ(level.navMeshRequests, navBefore);
    } else {
        EXPECT_EQ(level.player().fenceCount, 0);
        EXPECT_FALSE(fence.fenceBuilding->sceneObject().activeSelf());
        EXPECT_TRUE(fence.foundation->sceneObject().activeSelf());
        EXPECT_TRUE(fence.fenceBuildZone->sceneObject().activeSelf());
        EXPECT_FALSE(fence.fenceHealthCollider->enabled());
        EXPECT_FALSE(fence.buildingComponent->targetAI);
        EXPECT_EQ(Label(fence), "8") << "the open site asks the full cost again";
        EXPECT_TRUE(fence.sendedRes.empty());
        EXPECT_EQ(level.navMeshRequests, navBefore + 1);
        EXPECT_FALSE(StoredJson(data)["level"]["fencesDictionary"]["0"]["builded"].get<bool>());
    }
}

// With pieces of 19, 10 missing health takes 1 piece and 40 takes 3, as 40 / 19 = 2.1 is rounded
// up. Fifteen hits reach zero. Of seventeen, the last two must be ignored, or the reset health
// would read 130.
const DamageCase DamageCases[] = {
    {"OneHitCostsOneRepairPiece", 1, 140.0f, 1, true},
    {"FourHitsCostThree", 4, 110.0f, 3, true},
    {"TheHitToZeroBreaksIt", 15, 150.0f, 0, false},
    {"HitsOnTheFallenSiteChangeNothing", 17, 150.0f, 0, false},
};

INSTANTIATE_TEST_SUITE_P(RealLevel, FenceDamage, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The save runs ahead of the live fence: at launch it already holds 120 + 19 = 139, so a stop in
// mid-flight loses neither the wood nor the repair. The second piece would give 158 and is capped
// at 150. Two of the five wood are used and the rest stays with the player.
TEST_F(FenceBuilding, RepairWoodRestoresHealthAndIsSavedAtLaunch)
{
    BuildingsLevel level(data);
    FenceComponent& fence = level.Fence(0);
    level.Build(fence);
    Hit(fence, 3); // 120: two pieces of 19
    ASSERT_EQ(fence.rebuildCost, 2);
    level.Give(EResources::wood, 5.0f);
    level.StandIn(*fence.fenceBuildZone);
    // With the 0.05 seconds spent in StandIn this covers one launch tick but not a second.
    level.Seconds(0.12f);
    ASSERT_EQ(fence.rebuildSendedResources, 1) << "one repair piece in the air";
    const auto atLaunch = StoredJson(data);
    EXPECT_EQ(atLaunch["woods"]["count"].get<float>(), 4.0f);
    EXPECT_EQ(atLaunch["level"]["fencesDictionary"]["0"]["currentHealth"].get<float>(), 139.0f)
        << "the wood that left is saved with the repair it brings";
    level.Seconds(1.2f);
    EXPECT_EQ(fence.currentHealth, 150.0f);
    EXPECT_EQ(level.Held(EResources::wood), 3.0f);
    EXPECT_FALSE(fence.fenceBuildZone->sceneObject().activeSelf()) << "a full fence closes its zone";
    EXPECT_EQ(StoredJson(data)["level"]["fencesDictionary"]["0"]["currentHealth"].get<float>(), 150.0f);
}

// The piece is launched as a repair and lands on an open site. It must neither heal the fence nor
// count towards the new payment, so currentResources stays 0 and the label asks for all 8.
TEST_F(FenceBuilding, ARepairPieceLandingOnAFenceThatFellMeanwhileChangesNothing)
{
    BuildingsLevel level(data);
    FenceComponent& fence = level.Fence(0);
    level.Build(fence);
    Hit(fence, 14); // 10 left
    level.Give(EResources::wood, 1.0f);
    level.StandIn(*fence.fenceBuildZone);
    level.Seconds(0.12f);
    // Proves the wood has left the player before the next hit brings the fence down.
    ASSERT_EQ(level.Held(EResources::wood), 0.0f);
    Hit(fence, 1);
    ASSERT_FALSE(fence.builded);
    level.Seconds(1.0f);
    EXPECT_FALSE(fence.builded);
    EXPECT_EQ(fence.currentHealth, 150.0f);
    EXPECT_EQ(fence.currentResources, 0);
    EXPECT_TRUE(fence.fenceBuildZone->sceneObject().activeSelf()) << "the open site still takes wood";
    EXPECT_EQ(Label(fence), "8");
}

TEST_F(FenceBuilding, AStandingFenceIsWalkedAroundAndAFallenOneIsWalkedThrough)
{
    BuildingsLevel level(data);
    Platform::Scene& scene = level.scene();
    // The level's own surface, which the night's navigation rebuilds on the buildings' signal.
    ASSERT_FALSE(scene.FindObjectsOfType<Platform::NavMeshSurface>().empty()) << "the level has no navmesh";

    FenceComponent& fence = level.Fence(0);
    const glm::vec3 centre = fence.transform().position();
    // The two points are 5 units apart with the fence midway, so a path shorter than 5.5 goes
    // straight through the site, and a clearly longer one goes round.
    const glm::vec3 south = centre - glm::vec3(0.0f, 0.0f, 2.5f);
    const glm::vec3 north = centre + glm::vec3(0.0f, 0.0f, 2.5f);
    auto& navigation = scene.Module<Platform::NavigationWorld>();
    const float open = navigation.CalculatePath(south, north).Length();
    EXPECT_LT(open, 5.5f) << "nothing stands on the site yet";

    level.Build(fence);
    const Platform::NavMeshPath around = navigation.CalculatePath(south, north);
    EXPECT_EQ(around.status, Platform::NavMeshPathStatus::Complete);
    EXPECT_GT(around.Length(), open + 2.0f) << "enemies walk round the standing fence";

    Hit(fence, 15);
    // No frame runs between the last hit and this query, so the path has to be clear as soon as
    // the fence falls.
    EXPECT_LT(navigation.CalculatePath(south, north).Length(), 5.5f) << "the fallen fence is no obstacle";
}

struct StopCase {
    const char* name;
    float seconds; // in the zone with 8 wood before the game stops
    bool builtAfterRestart;
};

class FenceStoppedInFlight : public FenceBuilding, public ::testing::WithParamInterface<StopCase> {};

// Ends the first session with pieces in flight and starts a second on the same folder. Wood was
// charged at launch, so those pieces must count as paid on restart. If that completes the cost,
// the fence comes up built; otherwise the remaining wood finishes it.
TEST_P(FenceStoppedInFlight, PiecesInTheAirAtAStopCountAsLandedAtTheNextStart)
{
    const StopCase& c = GetParam();
    // Kept outside the block because the fence and its level are gone once the first session ends.
    int sent = 0;
    {
        BuildingsLevel level(data);
        FenceComponent& fence = level.Fence(0);
        level.Open(fence);
        level.Give(EResources::wood, 8.0f);
        level.StandIn(*fence.fenceBuildZone);
        level.Seconds(c.seconds);
        sent = fence.sendedResources;
        // Without a piece in the air the restart would prove nothing, so the test stops here if
        // the timing ever shifts.
        ASSERT_GT(sent, fence.currentResources) << "pieces must be in the air at the stop";
    }
    const auto stopped = StoredJson(data);
    EXPECT_EQ(stopped["woods"]["count"].get<float>(), static_cast<float>(8 - sent));

    BuildingsLevel level(data);
    FenceComponent& fence = level.Fence(0);
    level.Frames(2);
    EXPECT_EQ(fence.builded, c.builtAfterRestart);
    if (!c.builtAfterRestart) {
        EXPECT_EQ(fence.currentResources, sent);
        EXPECT_EQ(Label(fence), std::to_string(8 - sent));
        EXPECT_EQ(fence.sendedRes.size(), static_cast<std::size_t>(sent)) << "the landed pieces lie on the planks";
        // No wood is given in this session; the 8 - sent units restored from the save have to be
        // enough.
        level.StandIn(*fence.fenceBuildZone);
        level.Seconds(1.5f);
        EXPECT_TRUE(fence.builded) << "the rest of the wood finishes the site";
    }
    // Both cases end alike: eight wood spent once and one fence counted, whether it was finished
    // at start-up or by the later payment.
    EXPECT_EQ(level.Held(EResources::wood), 0.0f);
    EXPECT_EQ(level.player().fenceCount, 1);
}

// After 0.45 seconds part of the wood is launched. After 0.87 all eight pieces are, with at least
// the last still flying.
const StopCase StopCases[] = {
    {"SomePiecesLaunched", 0.45f, false},
    {"EveryPieceLaunched", 0.87f, true},
};

INSTANTIATE_TEST_SUITE_P(RealLevel, FenceStoppedInFlight, ::testing::ValuesIn(StopCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
