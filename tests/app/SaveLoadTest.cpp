/*
 * Runs the program's command line inside the test process and checks the save commands by exit
 * code, messages and the raw text stored under "saveKey". The fixture plays a new game once, keeps
 * what `save show` printed, and the cases make their record files from that text. They share one
 * data folder, so a case that loads a changed record has to put the first one back, and the
 * refusal cases compare the stored text before and after. The damaged store gets a folder of its
 * own.
 */
#include "app/App.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

// Each call has its own streams, so a message found in `err` comes from this run and not from an
// earlier one.
Ran RunProgram(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    Ran ran;
    ran.code = App::RunOstrel(args, out, err);
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

std::optional<std::string> Stored(const std::filesystem::path& data)
{
    // Opened read-only, so looking at the record can't be what changes it. The store is a
    // temporary and is gone by the end of the statement, before the caller runs the program on the
    // same folder.
    return Platform::SqliteKeyValueStore(data, Platform::StoreAccess::ReadOnly).GetString("saveKey");
}

// Binary mode keeps the text byte for byte. The temporary stream closes at the end of the
// statement, so the whole file is on disk before the program reads it.
void WriteText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// One data folder with the real level's new game in it, shared by the cases (each refused file
// must leave it as it was).
class SaveLoad : public ::testing::Test {
protected:
    // Runs once per suite, not per test. SaveLoadRefuses inherits it but is a suite of its own, so
    // it gets a new folder and a new game.
    static void SetUpTestSuite()
    {
        // Has to come first: Data() dereferences `shared`.
        shared = std::make_unique<Platform::Testing::TempFolder>();
        const Ran game = RunProgram({"--headless", "--frames", "2", "--save-dir", Data().string()});
        ASSERT_EQ(game.code, 0) << game.err;
        const Ran shown = RunProgram({"save", "show", "--save-dir", Data().string()});
        ASSERT_EQ(shown.code, 0) << shown.err;
        shownText = shown.out;
    }
    static void TearDownTestSuite() { shared.reset(); }

    // A subfolder, so the record files the tests write lie beside the data folder and not in it.
    static std::filesystem::path Data() { return shared->Path() / "data"; }
    // Parsed anew on each call, so a case can edit its copy without touching another's. The
    // ordered type keeps the fields in the order they were printed.
    static nlohmann::ordered_json Shown() { return nlohmann::ordered_json::parse(shownText); }

    static inline std::unique_ptr<Platform::Testing::TempFolder> shared;
    static inline std::string shownText;
};

TEST_F(SaveLoad, WhatSaveShowPrintsLoadsBackToTheSameStoredTextAndAChangedRecordIsPlayed)
{
    const auto before = Stored(Data());
    // Without this, two missing records would compare equal below and the test would pass with
    // nothing stored.
    ASSERT_TRUE(before);
    const auto file = shared->Path() / "shown.json";
    WriteText(file, shownText);
    const Ran loaded = RunProgram({"save", "load", file.string(), "--save-dir", Data().string()});
    ASSERT_EQ(loaded.code, 0) << loaded.err;
    EXPECT_EQ(Stored(Data()), before) << "byte for byte";

    // A rich player who has used up a tree, without writing a record by hand.
    auto record = Shown();
    record["gold"]["count"] = 500;
    record["level"]["woodsResources"]["3"]["active"] = false;
    const auto rich = shared->Path() / "rich.json";
    WriteText(rich, record.dump(2));
    ASSERT_EQ(RunProgram({"save", "load", rich.string(), "--save-dir", Data().string()}).code, 0);
    const auto dump = shared->Path() / "rich-dump.json";
    // Plays on from the loaded record, so the values below have gone through a real start of the
    // game and not just through the store.
    ASSERT_EQ(RunProgram({"--headless", "--frames", "2", "--save-dir", Data().string(), "--dump-state", dump.string()}).code, 0);
    nlohmann::json played;
    std::ifstream(dump) >> played;
    // The JSON library compares whole and floating numbers by value, so 500 and 500.0 are equal
    // here.
    EXPECT_EQ(played["record"]["gold"]["count"], 500.0);
    EXPECT_EQ(played["record"]["level"]["woodsResources"]["3"]["active"], false);

    // Puts the new game's record back for the other tests that use this folder.
    WriteText(file, shownText);
    ASSERT_EQ(RunProgram({"save", "load", file.string(), "--save-dir", Data().string()}).code, 0);
    EXPECT_EQ(Stored(Data()), before);
}

// A file `save load` refuses: what it holds, and what the message must name.
struct BadRecordFile {
    const char* name;
    std::function<std::string(nlohmann::ordered_json)> text; // from the record save show printed
    // Looked for as a part of the error text, so it need not be the whole message.
    const char* message;
};

// Takes the record by value, so the change stays in this copy.
std::string Edit(nlohmann::ordered_json record, const std::function<void(nlohmann::ordered_json&)>& change)
{
    change(record);
    return record.dump(2);
}

// Apart from the first two rows, which ignore the record, each row spoils one thing in a record
// that otherwise loads, so the refusal can be tied to that field. The numbers sit past one limit
// at a time: 1e300 fits a double but not a float, whose largest value is about 3.4e38, and
// 18446744073709551615 fits only an unsigned 64-bit integer. The last row puts a string of 1048576
// characters in `day`, which the test's limit on message length keeps from being echoed.
const BadRecordFile badFiles[] = {
    {"NotJson", [](auto) { return std::string("{\"day\": 3,"); }, "malformed JSON"},
    {"NotAnObject", [](auto) { return std::string("[1, 2]"); }, "PlayerData must be an object"},
    {"UnknownField", [](auto r) { return Edit(r, [](auto& j) { j["cheats"] = true; }); }, "cheats is not a field of PlayerData"},
    {"MissingField", [](auto r) { return Edit(r, [](auto& j) { j.erase("day"); }); }, "day is missing"},
    {"UnknownNestedField", [](auto r) { return Edit(r, [](auto& j) { j["axe"]["sharpness"] = 3; }); },
     "axe.sharpness is not a field of PlayerWeapon"},
    {"WrongType", [](auto r) { return Edit(r, [](auto& j) { j["day"] = "seven"; }); }, "day must be a whole number"},
    {"FractionForAWholeNumber", [](auto r) { return Edit(r, [](auto& j) { j["towerCount"] = 1.5; }); },
     "towerCount must be a whole number"},
    {"WholeNumberOutOfRange", [](auto r) { return Edit(r, [](auto& j) { j["day"] = 18446744073709551615u; }); },
     "day must be a whole number from -2147483648 to 2147483647"},
    {"FloatOutOfRange", [](auto r) { return Edit(r, [](auto& j) { j["woods"]["count"] = 1e300; }); },
     "woods.count is out of range for a float"},
    {"NumberBeyondDouble",
     [](auto r) {
         // A JSON value can't hold 1e400, as a double ends near 1.8e308, so the number is put into
         // the text instead. With "playerSpeed":5,"next" the cut starts after the colon and ends
         // at the comma, giving "playerSpeed":1e400,"next". This needs the compact dump, which has
         // no space after the colon, and a field that is followed by another one.
         std::string text = r.dump();
         const std::string field = "\"playerSpeed\":";
         const auto at = text.find(field) + field.size();
         return text.substr(0, at) + "1e400" + text.substr(text.find(',', at));
     },
     "malformed JSON at playerSpeed: number overflow"},
    {"NegativeHealth", [](auto r) { return Edit(r, [](auto& j) { j["playerMaxHealth"] = -1; }); }, "playerMaxHealth is negative"},
    {"BadMapKey", [](auto r) { return Edit(r, [](auto& j) { j["level"]["towersDictionary"]["one"] = j["level"]["towersDictionary"]["0"]; }); },
     "level.towersDictionary[one] has a key that is not a whole number"},
    {"MapEntryTheLevelLacks",
     [](auto r) { return Edit(r, [](auto& j) { j["level"]["towersDictionary"]["99"] = j["level"]["towersDictionary"]["0"]; }); },
     "\"towersDictionary\" has key 99"},
    {"ZoneTheLevelLacks", [](auto r) { return Edit(r, [](auto& j) { j["level"]["unlockedZones"] = {0, 7}; }); },
     "\"unlockedZones\" holds zone 7"},
    {"HugeValueIsNotEchoed", [](auto r) { return Edit(r, [](auto& j) { j["day"] = std::string(1 << 20, 'x'); }); },
     "day must be a whole number"},
};

class SaveLoadRefuses : public SaveLoad, public ::testing::WithParamInterface<BadRecordFile> {};

TEST_P(SaveLoadRefuses, ABadFileWithExitOneAMessageNamingTheFieldAndTheStoreUntouched)
{
    const auto before = Stored(Data());
    const auto file = shared->Path() / (std::string(GetParam().name) + ".json");
    // Named after the case, so the check for the path in the message can't match another case's
    // file.
    WriteText(file, GetParam().text(Shown()));
    const Ran loaded = RunProgram({"save", "load", file.string(), "--save-dir", Data().string()});
    EXPECT_EQ(loaded.code, 1);
    EXPECT_NE(loaded.err.find(file.string()), std::string::npos) << loaded.err;
    EXPECT_NE(loaded.err.find(GetParam().message), std::string::npos) << loaded.err;
    EXPECT_LT(loaded.err.size(), 600u) << "a bad value is quoted short";
    EXPECT_EQ(Stored(Data()), before);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(BadFiles, SaveLoadRefuses, ::testing::ValuesIn(badFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveLoad, AMissingRecordFileOrDataFolderIsSaidAndNothingIsMade)
{
    const Ran noFile = RunProgram({"save", "load", (shared->Path() / "nowhere.json").string(), "--save-dir", Data().string()});
    EXPECT_EQ(noFile.code, 1);
    EXPECT_NE(noFile.err.find("cannot read the record file"), std::string::npos) << noFile.err;

    const auto file = shared->Path() / "shown.json";
    // A record that loads, so the missing folder is the only reason left for `save load` to fail.
    WriteText(file, shownText);
    const auto missing = shared->Path() / "typo";
    // args[1] is the subcommand, which the failure messages use to tell the three runs apart.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"save", "show", "--save-dir", missing.string()},
                                                 std::vector<std::string>{"save", "reset", "--save-dir", missing.string()},
                                                 std::vector<std::string>{"save", "load", file.string(), "--save-dir",
                                                                          missing.string()}}) {
        const Ran ran = RunProgram(args);
        EXPECT_EQ(ran.code, 1) << args[1];
        EXPECT_NE(ran.err.find("'" + missing.string() + "' does not exist"), std::string::npos) << ran.err;
        EXPECT_FALSE(std::filesystem::exists(missing)) << args[1] << " made the folder";
    }
}

TEST_F(SaveLoad, WaitsForNoGameThatHoldsTheFolder)
{
    const auto before = Stored(Data());
    const auto file = shared->Path() / "shown.json";
    auto record = Shown();
    // The day is changed so that a load that got through would show in the stored text. Loading
    // the same record again would leave nothing to see.
    record["day"] = 5;
    WriteText(file, record.dump());
    // Held to the end of the test, so both the load and the last look at the store happen while
    // the folder is taken.
    Platform::DataFolderLock game(Data());
    const Ran loaded = RunProgram({"save", "load", file.string(), "--save-dir", Data().string()});
    EXPECT_EQ(loaded.code, 1);
    EXPECT_NE(loaded.err.find("Another Ostrel is using " + Data().string()), std::string::npos) << loaded.err;
    EXPECT_EQ(Stored(Data()), before);
}

TEST(SaveShow, NeverMovesOrChangesADamagedStore)
{
    Platform::Testing::TempFolder folder;
    {
        // The inner block closes the store before its file is overwritten.
        Platform::SqliteKeyValueStore store(folder.Path());
        store.SetString("saveKey", "stored");
    }
    {
        // Opening for both reading and writing keeps the file's contents, where writing alone
        // would empty it. Only the first 100 bytes are replaced, which is the size of the SQLite
        // file header.
        std::fstream file(folder / "save.db", std::ios::in | std::ios::out | std::ios::binary);
        file.write(std::string(100, '\x5a').data(), 100);
    }
    const Ran shown = RunProgram({"save", "show", "--save-dir", folder.Path().string()});
    EXPECT_EQ(shown.code, 1);
    EXPECT_NE(shown.err.find("is damaged"), std::string::npos) << shown.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
    // The exact list shows that the damaged file kept its name and that no copy or side file was
    // left next to it.
    EXPECT_EQ(names, std::vector<std::string>{"save.db"});
}

} // namespace
} // namespace Ostrel::Testing
