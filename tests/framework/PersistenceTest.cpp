/*
 * Runs the framework scene against an in-memory key-value store and checks the path of the player
 * record: created or loaded at start-up, changed in place by callers, written on a save request,
 * and read again by the next scene. The stored text, the JSON printed for the command line and the
 * state dump are each compared with the record they come from. The last test follows the save
 * event through a restart, where saving stops until the reloaded scene has started. Most tests
 * must run at least one frame before they touch the record, because start-up happens there.
 */
#include "data/RecordSamples.h"
#include "framework/FrameworkScene.h"

#include "data/records/RecordJson.h"
#include "framework/Bootstrap.h"
#include "framework/FrameworkTypes.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "framework/SavedRecord.h"
#include "platform/run/SaveShowFormat.h"

#include <gtest/gtest.h>

namespace Ostrel::Testing {
namespace {

TEST(Persistence, AFirstStartGetsAFreshRecordAndSavesOnlyWhenAsked)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    const PlayerData& record = Bootstrap::PlayerDataRecord();
    EXPECT_EQ(record.playerMaxHealth, 100.0f);
    EXPECT_EQ(record.timeSpeed, 20.0f);
    EXPECT_FALSE(record.axe);
    EXPECT_FALSE(record.level);
    // Start-up by itself must not write: the count stays at 0 and the key stays absent until
    // SaveGame is called.
    EXPECT_EQ(fixture.store().WriteCount(), 0u);
    EXPECT_FALSE(fixture.store().HasKey("saveKey"));

    Bootstrap::SaveGame();
    EXPECT_EQ(fixture.store().WriteCount(), 1u);
    ASSERT_TRUE(fixture.store().HasKey("saveKey"));
}

TEST(Persistence, ARecordSurvivesARestartFieldForField)
{
    // Declared ahead of both scenes and handed to each by pointer, so it has to outlive them. The
    // inner block destroys the first scene before the second starts, and the record can then come
    // back through this store.
    Platform::MemoryKeyValueStore store;
    std::string before;
    {
        FrameworkScene first(&store);
        first.Frames(1);
        PlayerData& record = Bootstrap::PlayerDataRecord();
        const auto full = FullRecord();
        // Changed in place, as the systems do, then saved.
        record.day = full->day;
        record.spawnDays = full->spawnDays;
        record.axe = full->axe;
        record.woods = full->woods;
        record.level = full->level;
        Bootstrap::SaveGame();
        // Formatted from the stored text, not from the live record, so the comparison further down
        // covers what was written as well as what was loaded.
        before = SavedRecord::Format(*store.GetString("saveKey"));
    }
    FrameworkScene second(&store);
    second.Frames(1);
    const PlayerData& loaded = Bootstrap::PlayerDataRecord();
    EXPECT_EQ(loaded.day, 4);
    EXPECT_EQ(loaded.level, FullRecord()->level);
    EXPECT_EQ(SavedRecord::Json(loaded).dump(2), before);
    // The systems hold the loaded record.
    EXPECT_EQ(second.Get<InjectionProbeSystem>("/States/Game/Probe").Player(), &loaded);
}

TEST(Persistence, TheStoredValueIsBase64OfTheBinaryRecord)
{
    Platform::MemoryKeyValueStore store;
    const auto record = FullRecord();
    SaveExtension::Save(store, *record, "saveKey");
    const std::string text = *store.GetString("saveKey");
    EXPECT_EQ(text, Platform::Base64::Encode(Platform::BinarySerializer::Serialize(*record)));
    // A key that was never written yields the fallback passed by the caller, here 42.
    EXPECT_EQ(SaveExtension::Load<int>(store, "absent", 42), 42);
}

TEST(Persistence, SaveShowPrintsTheStoredRecordAsIndentedJson)
{
    const auto record = FullRecord();
    const std::string shown = FormatSavedRecord(SaveExtension::Encode(*record));
    EXPECT_EQ(shown, RecordJson(*record).dump(2));
    EXPECT_NE(shown.find("\n  \"playerSpeed\": 5.5,"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"pos\": [\n"), std::string::npos);
    // The command line gets the same through its formatter hook once the framework registered.
    const Platform::SaveShowFormatter previous = Platform::GetSaveShowFormatter();
    Platform::TypeRegistry registry;
    RegisterFrameworkTypes(registry);
    ASSERT_TRUE(Platform::GetSaveShowFormatter());
    EXPECT_EQ(Platform::GetSaveShowFormatter()(SaveExtension::Encode(*record)).dump(2), shown);
    // The formatter is global to the process, so the one found at the start is put back for the
    // tests that run later.
    Platform::SetSaveShowFormatter(previous);
}

TEST(Persistence, TheStateDumpShowsTheLiveRecordAndTheCurrentState)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    Bootstrap::PlayerDataRecord().day = 9;
    const auto dump = fixture.stateDump().Build(nlohmann::ordered_json{{"state", nullptr}, {"record", nullptr}});
    EXPECT_EQ(dump["state"], "Game");
    EXPECT_EQ(dump["record"]["day"], 9);
    EXPECT_EQ(dump["record"], SavedRecord::Json(Bootstrap::PlayerDataRecord()));
}

TEST(Persistence, GameRestartEndsTheRunSavesOnceThenClearsTheEvents)
{
    FrameworkScene fixture;
    fixture.Frames(1);
    // Start-up has already written hook lines; clearing them leaves just what the restart adds.
    HookJournal().clear();
    Bootstrap::GameRestart(0);
    EXPECT_EQ(HookJournal(), std::vector<std::string>{"Every.OnGameEnd"});
    EXPECT_EQ(fixture.store().WriteCount(), 1u);
    EXPECT_EQ(Bootstrap::SaveEvent().Count(), 0u);
    // With the save event down to 0 listeners this call reaches nobody, so the write count stays
    // at 1.
    Bootstrap::SaveGame();
    EXPECT_EQ(fixture.store().WriteCount(), 1u);
    fixture.Frames(2); // the reload happens at the end of the frame; the new scene starts up
    EXPECT_EQ(Bootstrap::GetCurrentGamestateID(), GameStateID::Game);
    Bootstrap::SaveGame();
    EXPECT_EQ(fixture.store().WriteCount(), 2u);
}

} // namespace
} // namespace Ostrel::Testing
