#include "framework/FrameworkScene.h"

#include "framework/Bootstrap.h"
#include "framework/InjectionsInstaller.h"
#include "platform/core/AssetLibrary.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

TEST(Injection, EverySystemGetsTheSharedRecordsByFieldType)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    auto& probe = fixture.Get<InjectionProbeSystem>("/States/Game/Probe");
    PlayerData& player = Bootstrap::PlayerDataRecord();
    GameData& game = Bootstrap::GameDataRecord();
    EXPECT_EQ(probe.Player(), &player);
    EXPECT_EQ(probe.playerCopy.Get(), &player); // a field of its own class, same record
    EXPECT_EQ(probe.Game(), &game);
    EXPECT_EQ(probe.gameCopy.Get(), &game);
    ASSERT_NE(probe.Config(), nullptr);
    EXPECT_EQ(probe.Config(), fixture.Get<Bootstrap>("/Bootstrap").config.Get());
    ASSERT_NE(probe.Starter(), nullptr); // a private field, from additionalInjections
    EXPECT_EQ(probe.Starter()->startSpeed, 5.0f);
    // Every item fits a Ref<Object>; the last one, the additional injection, stays.
    EXPECT_EQ(probe.anything.Get(), probe.Starter());
    // Nothing fits an UpgradeData field: it keeps the asset the scene set.
    ASSERT_NE(probe.upgrades.Get(), nullptr);
    EXPECT_EQ(probe.upgrades->axe.size(), 1u);
    // A reference inside a nested struct is not a field of the system.
    EXPECT_EQ(probe.nested.player.Get(), nullptr);
}

TEST(Injection, WithTwoItemsOfOneTypeEveryFittingFieldHoldsTheLaterOne)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    auto& probe = fixture.Get<InjectionProbeSystem>("/States/Game/Probe");
    PlayerData first;
    PlayerData second;
    InjectionsInstaller::Inject({&probe}, {&first, &second});
    EXPECT_EQ(probe.Player(), &second);
    EXPECT_EQ(probe.playerCopy.Get(), &second);
    EXPECT_EQ(probe.anything.Get(), &second);
    // Nothing to inject: nothing changes.
    InjectionsInstaller::Inject({&probe}, {});
    EXPECT_EQ(probe.Player(), &second);
}

TEST(Injection, ASystemOnAnInactiveObjectIsNeitherRegisteredNorInjected)
{
    FrameworkScene fixture;
    fixture.Object("/States/Game/Probe").SetActive(false);
    fixture.Frames(1);
    auto& probe = fixture.Get<InjectionProbeSystem>("/States/Game/Probe");
    EXPECT_EQ(probe.Player(), nullptr);
    EXPECT_THROW(Bootstrap::GetSystem<InjectionProbeSystem>(), Platform::MissingComponentError);
}

} // namespace
} // namespace Ostrel::Testing
