/*
 * Checks which player values and scene references a start leaves behind. A first start fills the
 * record from the starter data, a later one keeps what was stored, and a lacking tagged object
 * ends the set-up early. Each test looks at the state after the first frame, because the set-up
 * runs there.
 */
#include "level/LevelScene.h"

#include "framework/Bootstrap.h"
#include "framework/StartupError.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

TEST(LoadingSystem, AFirstStartTakesEquipmentAndCountersFromTheStarterData)
{
    Platform::MemoryKeyValueStore store;
    LevelScene level(store);
    level.Frames(1);
    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();

    // tests/fixtures/level/config/starter.json
    const PlayerData saved = StoredRecord(store);
    EXPECT_EQ(saved.axe, (PlayerWeapon{2.0f, -1}));
    EXPECT_EQ(saved.pick, (PlayerWeapon{3.0f, -1}));
    EXPECT_EQ(saved.sword, (PlayerWeapon{12.0f, -1}));
    EXPECT_EQ(saved.armor, (PlayerArmor{5.0f, -1}));
    EXPECT_EQ(saved.playerSpeed, 6.0f);
    EXPECT_EQ(saved.woods, PlayerResource{});
    EXPECT_EQ(saved.stones, PlayerResource{});
    EXPECT_EQ(saved.gold, PlayerResource{});

    const GameData& game = Bootstrap::GameDataRecord();
    // Compares addresses, so the game data must point at the transforms of this scene.
    EXPECT_EQ(game.player.Get(), &level.Object("/Player").transform());
    EXPECT_EQ(game.playerBackpack.Get(), &level.Object("/Player/Backpack").transform());
    EXPECT_EQ(game.playerWeapon.Get(), &level.Object("/Player/Weapon").transform());
    EXPECT_TRUE(game.sunLight && game.moonLight && game.starsParticleSystem && game.finishFx);
}

TEST(LoadingSystem, AStoredRecordKeepsItsEquipmentAndCountersWhateverTheStarterDataSays)
{
    Platform::MemoryKeyValueStore store;
    {
        LevelScene first(store);
        first.Frames(1);
    }
    PlayerData record = StoredRecord(store);
    // The new values differ from the starter data, such as 4 against 2 for the axe, so a start
    // that applied the starter values again would be noticed. The pick is left as it was.
    record.axe = PlayerWeapon{4.0f, 1};
    record.armor = PlayerArmor{50.0f, 0};
    record.playerSpeed = 7.5f;
    record.woods = PlayerResource{15.0f};
    record.gold = PlayerResource{3.0f};
    StoreRecord(store, record);

    LevelScene second(store);
    second.Frames(1);
    const PlayerData& live = Bootstrap::PlayerDataRecord();
    EXPECT_EQ(live.axe, record.axe);
    EXPECT_EQ(live.pick, record.pick);
    EXPECT_EQ(live.armor, record.armor);
    EXPECT_EQ(live.playerSpeed, 7.5f);
    EXPECT_EQ(live.woods, record.woods);
    EXPECT_EQ(live.gold, record.gold);
}

TEST(LoadingSystem, AnUncarriedTagStopsTheSetUpNamingTheField)
{
    Platform::MemoryKeyValueStore store;
    LevelScene level(store);
    // Switched off after the scene is built but before its first frame. The search for tags runs
    // in that frame and sees active objects only.
    level.Object("/Moon").SetActive(false);
    Platform::ScopedLogCapture log;
    level.Frames(1);
    EXPECT_TRUE(log.Contains("moonLightTag: no active object carries the tag \"MoonLight\"")) << log.Text();
    EXPECT_FALSE(Bootstrap::GameDataRecord().playerWeapon) << "the rest of the set-up does not run";
}

} // namespace
} // namespace Ostrel::Testing
