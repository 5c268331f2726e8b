/*
 * Clicks the grant buttons in a plain run and in a run with cheats, and compares the three
 * resource counters, the panel's visibility, the refresh signals and the saved record. Each case
 * builds its own scene and runs two frames first, because start-up happens in the first frame and
 * would otherwise come after the counters are set.
 */
#include "data/records/PlayerData.h"
#include "data/signals/RefreshResourcesSignal.h"
#include "data/signals/SignalRegistry.h"
#include "framework/SavedRecord.h"
#include "platform/ui/Button.h"
#include "progression/RunTestScene.h"

#include <gtest/gtest.h>

#include <vector>

// The development controls: present and working only in a run started with --cheats.
namespace Ostrel::Testing {
namespace {

const char* const Panel = "/States/Game/ProgressionSystems/Cheat Panel";

void SetCounters(RunTestScene& s, float stone, float wood, float gold)
{
    s.Player().stones->count = stone;
    s.Player().woods->count = wood;
    s.Player().gold->count = gold;
}

TEST(Cheats, ANormalGameShowsNoControlsAndTheirButtonsGrantNothing)
{
    RunTestScene s;
    s.Frames(2);
    EXPECT_FALSE(s.Object(Panel).activeSelf());
    SetCounters(s, 5, 0, 20);
    // Click goes straight to a button on an inactive panel, so this covers what the handlers do
    // and not just whether the panel can be seen.
    s.Get<Platform::Button>(std::string(Panel) + "/Grants/AddAllResources").Click();
    s.Get<Platform::Button>(std::string(Panel) + "/Grants/AddGold").Click();
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.Player().stones->count, 5.0f);
    EXPECT_FLOAT_EQ(s.Player().woods->count, 0.0f);
    EXPECT_FLOAT_EQ(s.Player().gold->count, 20.0f);
}

TEST(Cheats, AllResourcesAddsAHundredOfEachAndRedrawsEveryCounter)
{
    RunTestScene s({.cheats = true});
    s.Frames(2);
    EXPECT_TRUE(s.Object(Panel).activeSelf());
    SetCounters(s, 5, 0, 20);
    std::vector<EResources> refreshed;
    SignalRegistry::Get<RefreshResourcesSignal>()->Subscribe([&](EResources r) { refreshed.push_back(r); });
    s.Get<Platform::Button>(std::string(Panel) + "/Grants/AddAllResources").Click();
    EXPECT_FLOAT_EQ(s.Player().stones->count, 105.0f);
    EXPECT_FLOAT_EQ(s.Player().woods->count, 100.0f);
    EXPECT_FLOAT_EQ(s.Player().gold->count, 120.0f);
    // The whole vector is compared, so a missing, repeated or reordered signal fails as well.
    EXPECT_EQ(refreshed, (std::vector<EResources>{EResources::stone, EResources::wood, EResources::gold}));
    // No frame has run since the click, so the save has to happen inside it.
    const auto stored = s.store().GetString("saveKey");
    ASSERT_TRUE(stored);
    EXPECT_EQ(SavedRecord::StoredJson(*stored)["stones"]["count"].get<float>(), 105.0f) << "the grant was not saved";
}

} // namespace
} // namespace Ostrel::Testing
