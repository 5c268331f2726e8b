#include "framework/FrameworkScene.h"

#include "data/signals/SignalRegistry.h"
#include "data/signals/TimeOfDaySignal.h"
#include "framework/Bootstrap.h"
#include "framework/SaveExtension.h"
#include "framework/StartupError.h"
#include "framework/UIManager.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

// Registries outlive nothing: after a reload only the new scene's objects are registered.
void ExpectOnlyTheCurrentScene(FrameworkScene& fixture)
{
    FrameworkRegistry& registry = Bootstrap::Registry();
    EXPECT_EQ(&registry.scene(), &fixture.scene());
    for (const auto& entry : registry.systems) {
        ASSERT_TRUE(entry.system);
        EXPECT_EQ(entry.system->sceneObject().scene(), &fixture.scene());
    }
    // The typed screen, the config, the GameData and the PlayerData: nothing left over.
    EXPECT_EQ(registry.itemsToInject.size(), 4u);
    for (const auto& item : registry.itemsToInject) EXPECT_TRUE(item);
    EXPECT_EQ(registry.saveEvent.Count(), 1u);
    EXPECT_EQ(registry.gamePreStartEvent.Count(), 1u);
    EXPECT_EQ(registry.uiScreens.size(), 2u);
}

TEST(SceneReload, AfterReloadingTwiceOnlyTheNewSceneIsInjectedSavedAndOpened)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    Bootstrap::PlayerDataRecord().day = 7;
    Bootstrap::SaveGame();
    auto oldSignal = SignalRegistry::Get<TimeOfDaySignal>();

    for (int reload = 0; reload < 2; ++reload) {
        fixture.Reload();
        fixture.Frames(2); // unloaded at the end of the first, started in the second
        ASSERT_FALSE(StartupFailure::Current());
        ExpectOnlyTheCurrentScene(fixture);
    }
    // The unloaded scene's signals went with it.
    EXPECT_NE(SignalRegistry::Get<TimeOfDaySignal>(), oldSignal);

    PlayerData& record = Bootstrap::PlayerDataRecord();
    EXPECT_EQ(record.day, 7); // loaded again from the store
    EXPECT_EQ(fixture.Get<InjectionProbeSystem>("/States/Game/Probe").Player(), &record);
    EXPECT_EQ(&UIManager::GetUIScreen<TestFinishScreen>(), &fixture.Get<TestFinishScreen>("/UI/Finish Screen"));

    const std::size_t writes = fixture.store().WriteCount();
    record.day = 42;
    Bootstrap::SaveGame();
    EXPECT_EQ(fixture.store().WriteCount(), writes + 1);
    PlayerData stored;
    SaveExtension::Decode(*fixture.store().GetString("saveKey"), stored);
    EXPECT_EQ(stored.day, 42);

    Bootstrap::ChangeGameState(GameStateID::Finish);
    EXPECT_TRUE(fixture.Object("/UI/Finish Screen/Root").activeSelf());
}

TEST(SceneReload, WithTheSceneGoneTheStaticOperationsReachNothing)
{
    {
        FrameworkScene fixture;
        fixture.Frames(1);
    }
    EXPECT_EQ(FrameworkRegistry::Active(), nullptr);
    EXPECT_NO_THROW(Bootstrap::SaveGame()); // nothing to save to: nothing happens
    EXPECT_NO_THROW(UIManager::CloseAllScreens());
    EXPECT_THROW(Bootstrap::ChangeGameState(GameStateID::Game), Platform::EngineError);
    EXPECT_THROW(Bootstrap::GetSystem<UpdatingSystem>(), Platform::EngineError);
}

} // namespace
} // namespace Ostrel::Testing
