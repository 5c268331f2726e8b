/*
 * Pins down how player records are stored: their defaults, the binary round trip, the JSON text
 * and the handling of versions. A table of default checks serves both a new record and one that
 * was saved and loaded, while FullRecord supplies the filled counterpart. The fast writer is held
 * to the same bytes as the serializer, so either output can be read by the same reader. Two small
 * zone records then stand for an earlier and a later release reading each other's saves.
 */
#include "data/RecordSamples.h"

#include "data/records/PlayerData.h"
#include "data/records/RecordBytes.h"
#include "data/records/RecordJson.h"
#include "platform/services/BinarySerializer.h"
#include "platform/services/SerializationError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Ostrel::Testing {
namespace {

// One expectation on a record: the predicate decides, and the name is printed when it fails.
struct DefaultField {
    const char* name;
    std::function<bool(const PlayerData&)> holds;
};

// Optional parts are checked for being absent, which is not the same as present with zero or empty
// content.
const DefaultField newRecordDefaults[] = {
    {"playerSpeed 0", [](const PlayerData& r) { return r.playerSpeed == 0.0f; }},
    {"playerMaxHealth 100", [](const PlayerData& r) { return r.playerMaxHealth == 100.0f; }},
    {"healthRegeneration 10", [](const PlayerData& r) { return r.healthRegeneration == 10.0f; }},
    {"playerTurnSpeed 10", [](const PlayerData& r) { return r.playerTurnSpeed == 10.0f; }},
    {"timesOfDay 0", [](const PlayerData& r) { return r.timesOfDay == 0.0f; }},
    {"counts 0", [](const PlayerData& r) { return r.day == 0 && r.towerCount == 0 && r.fenceCount == 0; }},
    {"tutorial off", [](const PlayerData& r) { return !r.tutor && r.tutorState == 0 && r.tutorReq == 0; }},
    {"timeSpeed 20", [](const PlayerData& r) { return r.timeSpeed == 20.0f; }},
    {"no spawnDays", [](const PlayerData& r) { return !r.spawnDays; }},
    {"no equipment", [](const PlayerData& r) { return !r.axe && !r.pick && !r.sword && !r.armor; }},
    {"no counters", [](const PlayerData& r) { return !r.woods && !r.stones && !r.gold; }},
    {"no level", [](const PlayerData& r) { return !r.level; }},
};

TEST(Records, ANewPlayerRecordHasTheDocumentedDefaults)
{
    const PlayerData record;
    for (const auto& field : newRecordDefaults) EXPECT_TRUE(field.holds(record)) << field.name;
    // Level 0 is an ordinary value, as the axe in FullRecord shows, so the default of -1 stays
    // distinct from it.
    EXPECT_EQ(PlayerWeapon{}.level, -1);
    EXPECT_EQ(PlayerArmor{}.level, -1);
}

TEST(Records, EveryFieldReadsBackAsItWasSaved)
{
    const auto saved = FullRecord();
    const std::string bytes = Platform::BinarySerializer::Serialize(*saved);
    // Loading goes into a record with defaults, so a field the reader skips keeps its default and
    // differs from the saved value below.
    PlayerData loaded;
    Platform::BinarySerializer::DeserializeInto(bytes, loaded);
    // Field by field, not through the field declarations, so a field missing from them shows.
    EXPECT_EQ(loaded.playerSpeed, saved->playerSpeed);
    EXPECT_EQ(loaded.playerMaxHealth, saved->playerMaxHealth);
    EXPECT_EQ(loaded.healthRegeneration, saved->healthRegeneration);
    EXPECT_EQ(loaded.playerTurnSpeed, saved->playerTurnSpeed);
    EXPECT_EQ(loaded.timesOfDay, saved->timesOfDay);
    EXPECT_EQ(loaded.day, saved->day);
    EXPECT_EQ(loaded.towerCount, saved->towerCount);
    EXPECT_EQ(loaded.fenceCount, saved->fenceCount);
    EXPECT_EQ(loaded.tutor, saved->tutor);
    EXPECT_EQ(loaded.tutorState, saved->tutorState);
    EXPECT_EQ(loaded.tutorReq, saved->tutorReq);
    EXPECT_EQ(loaded.timeSpeed, saved->timeSpeed);
    EXPECT_EQ(loaded.spawnDays, saved->spawnDays);
    EXPECT_EQ(loaded.axe, saved->axe);
    EXPECT_EQ(loaded.pick, saved->pick);
    EXPECT_EQ(loaded.sword, saved->sword);
    EXPECT_EQ(loaded.armor, saved->armor);
    EXPECT_EQ(loaded.woods, saved->woods);
    EXPECT_EQ(loaded.stones, saved->stones);
    EXPECT_EQ(loaded.gold, saved->gold);
    EXPECT_EQ(loaded.level, saved->level); // every Level field, by the records' own ==
    // The lines below dereference the level, so the test must stop here if it is absent.
    ASSERT_TRUE(loaded.level);
    // These two compare with literal values, so they hold even if the records' own == overlooked a
    // field.
    EXPECT_EQ(loaded.level->unlockedZones, (std::vector<int>{1, 0}));
    EXPECT_EQ(*loaded.level->towersDictionary.at(0).sendedResources, (std::vector<int>{3, 1}));
}

TEST(Records, TheFastWriterWritesExactlyWhatCerealWrites)
{
    const auto full = FullRecord();
    const PlayerData fresh;
    // Both extremes are compared: a record with its optional parts present and one with none of
    // them, so the marks for present and absent parts must match too.
    EXPECT_EQ(RecordBytes::Write(*full), Platform::BinarySerializer::Serialize(*full));
    EXPECT_EQ(RecordBytes::Write(fresh), Platform::BinarySerializer::Serialize(fresh));
    // Reusing a buffer that held a longer record leaves nothing of it behind.
    std::string buffer = RecordBytes::Write(*full);
    RecordBytes::Write(fresh, buffer);
    EXPECT_EQ(buffer, Platform::BinarySerializer::Serialize(fresh));
}

TEST(Records, ANewRecordReadsBackWithNothingCreated)
{
    const PlayerData fresh;
    PlayerData loaded;
    // Absent parts have to come back absent: spawnDays, for example, must not return as an empty
    // list.
    Platform::BinarySerializer::DeserializeInto(Platform::BinarySerializer::Serialize(fresh), loaded);
    for (const auto& field : newRecordDefaults) EXPECT_TRUE(field.holds(loaded)) << field.name;
}

TEST(Records, TheJsonFormNamesEveryFieldInDeclarationOrder)
{
    PlayerData record;
    // Widened to a double, 0.3f would print as 0.30000001192092896; the expected text asks for the
    // short form 0.3.
    record.timesOfDay = 0.3f;
    record.axe = PlayerWeapon{1.0f, -1};
    Level level;
    level.woodsResources[2] = LevelResource{true, false, {1.5f, 0.0f, -2.0f}};
    LevelTower tower;
    *tower.sendedResources = {3, 0};
    level.towersDictionary[10] = tower;
    record.level = level;
    // The whole text is compared, so order and number format count as well. An absent part is
    // written as null, an empty list as [], and integer map keys become strings, such as 10
    // turning into "10".
    const std::string expected = R"({"playerSpeed":0.0,"playerMaxHealth":100.0,"healthRegeneration":10.0,)"
                                 R"("playerTurnSpeed":10.0,"timesOfDay":0.3,"day":0,"towerCount":0,"fenceCount":0,)"
                                 R"("tutor":false,"tutorState":0,"tutorReq":0,"timeSpeed":20.0,"spawnDays":null,)"
                                 R"("axe":{"damage":1.0,"level":-1},"pick":null,"sword":null,"armor":null,"woods":null,)"
                                 R"("stones":null,"gold":null,"level":{"stonesResourcesEnemies":{},)"
                                 R"("woodsResourcesEnemies":{},"stonesResources":{},)"
                                 R"("woodsResources":{"2":{"active":true,"enemy":false,"pos":[1.5,0.0,-2.0]}},)"
                                 R"("stoneEnemies":{},"woodEnemies":{},"fencesDictionary":{},)"
                                 R"("towersDictionary":{"10":{"currentHealth":0.0,"currentResources":[],)"
                                 R"("sendedResources":[3,0],"currentBuildPartIndex":0,"builded":false,"available":false}},)"
                                 R"("unlockedZones":[]}})";
    EXPECT_EQ(RecordJson(record).dump(), expected);
}

// The same record in two releases: the second adds a field.
struct ZoneV1 {
    OSTREL_RECORD(ZoneV1)
    template <class V>
    void Fields(V& v)
    {
        // The visitor is a template parameter, so this one list of fields serves whatever walks
        // the record, be it for writing or reading.
        v("id", id);
    }
    int id = 0;
};
struct ZoneV2 {
    OSTREL_RECORD(ZoneV2)
    template <class V>
    void Fields(V& v)
    {
        v("id", id);
        // The field exists from version 2 on. Reading a version 1 save must leave it alone, since
        // those bytes hold only the id.
        v("reinforced", reinforced, FieldSince{2});
    }
    int id = 0;
    // The default is true so that a value left untouched can be told from a false that was read.
    bool reinforced = true;
};

} // namespace
} // namespace Ostrel::Testing

// The macro specializes a template in cereal's own namespace, so it has to stand at global scope,
// which is why the namespaces are closed and reopened around it. It must also come before the
// first use that serializes these types, or they would already have been given version 0.
CEREAL_CLASS_VERSION(Ostrel::Testing::ZoneV1, 1)
CEREAL_CLASS_VERSION(Ostrel::Testing::ZoneV2, 2)

namespace Ostrel::Testing {
namespace {

TEST(Records, ALaterReleaseReadsAnOlderSaveAndKeepsTheNewFieldsDefault)
{
    // The id 7 comes from the old save, while reinforced is not in it and keeps its default of
    // true.
    const std::string old = Platform::BinarySerializer::Serialize(ZoneV1{7});
    const auto read = Platform::BinarySerializer::Deserialize<ZoneV2>(old);
    EXPECT_EQ(read.id, 7);
    EXPECT_TRUE(read.reinforced);
    // Its own saves carry the field.
    const auto again = Platform::BinarySerializer::Deserialize<ZoneV2>(Platform::BinarySerializer::Serialize(ZoneV2{8, false}));
    EXPECT_EQ(again.id, 8);
    EXPECT_FALSE(again.reinforced);
}

TEST(Records, AnOlderReleaseRefusesASaveFromANewerOne)
{
    const std::string newer = Platform::BinarySerializer::Serialize(ZoneV2{7, false});
    // The refusal has to name the record type and the version found in the save, so the message is
    // examined along with the exception type. FAIL ends the test if the save is accepted.
    try {
        Platform::BinarySerializer::Deserialize<ZoneV1>(newer);
        FAIL() << "a newer record was read";
    } catch (const Platform::SerializationError& error) {
        EXPECT_NE(std::string(error.what()).find("ZoneV1 was saved with version 2"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace Ostrel::Testing
