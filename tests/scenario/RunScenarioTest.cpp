/*
 * Drives the real level through child processes and judges each run by its state dump, the
 * analytics log and the stored record. Runs in one test share a data folder, so each starts from
 * the save the one before it left, and their order matters. The portal tests first let the game
 * create a save, then edit that record to open the way before the runs under test. Input reaches
 * the game only as timelines of walk targets, stick positions and button names.
 */
#include "data/records/PlayerData.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "framework/SavedRecord.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"
#include "scenario/PortalWalk.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// A whole run of the real level through the input timeline only: a new game's tutorial arrow and
// its first step, then the portal, the finish screen and its two buttons.
namespace Ostrel::Testing {
namespace {

const std::filesystem::path Assets(OSTREL_ASSET_DIR);

// Takes elements 0 and 2 of a position, x and z; distances in these tests ignore height.
glm::vec2 Xz(const nlohmann::json& position) { return {position[0].get<float>(), position[2].get<float>()}; }

// Returns the first object of that kind, or null. The pointer refers into `dump`, which must
// outlive it.
const nlohmann::json* Kind(const nlohmann::json& dump, const std::string& kind)
{
    for (const auto& object : dump["objects"])
        if (object.value("kind", "") == kind) return &object;
    return nullptr;
}

// Parses one JSON value per non-empty line. A log that does not exist gives an empty list, while a
// malformed line throws and fails the test.
std::vector<nlohmann::json> AnalyticsLines(const std::filesystem::path& data)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Counts over the whole log, so events from earlier runs on the same folder are included. Lines
// without the field read as an empty string and do not match a non-empty value.
int CountEvents(const std::filesystem::path& data, const std::string& field, const std::string& value)
{
    const auto lines = AnalyticsLines(data);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                           [&](const nlohmann::json& l) { return l.value(field, "") == value; }));
}

class RunScenario : public ::testing::Test {
protected:
    // The emptiness check comes first because the file test reads scene 0. The level is kept as
    // parsed JSON so tests can look up names and positions in it.
    void SetUp() override
    {
        const auto project = ReadJsonFile(Assets / "project.json");
        if (project["scenes"].empty() || !std::filesystem::exists(Assets / project["scenes"][0].get<std::string>()))
            GTEST_SKIP() << "the real level is missing (assets/project.json lists no scene 0)";
        level = ReadJsonFile(Assets / project["scenes"][0].get<std::string>());
    }

    std::filesystem::path Data() const { return folder / "data"; }

    // Runs the game on the shared data folder and returns its state dump. `name` keeps the files
    // of several runs apart; a failed run records a test failure and returns null, so callers
    // check for null before reading fields.
    nlohmann::json Run(const std::string& name, std::vector<std::string> args, const nlohmann::json& timeline = nullptr)
    {
        const auto dump = folder / (name + ".json");
        if (!timeline.is_null()) {
            WriteJsonFile(folder / (name + ".input.json"), timeline);
            args.insert(args.end(), {"--input", (folder / (name + ".input.json")).string()});
        }
        args.insert(args.end(), {"--headless", "--save-dir", Data().string(), "--dump-state", dump.string()});
        const ProcessResult run = RunOstrelProcess(args, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (run.exitCode != 0) return {};
        return ReadJsonFile(dump);
    }

    // Opens the store for this one read and closes it again, so no handle stays open while a child
    // process uses the same folder. Empty when there is no record yet.
    std::optional<std::string> Stored()
    {
        return Platform::SqliteKeyValueStore(Data()).GetString(std::string(PlayerDataInstaller::saveKey));
    }

    // Reads the position from the object's own transform in the scene file, without adding those
    // of its parents. An unknown name throws, since a test cannot go on without it.
    glm::vec2 LevelObjectXz(const std::string& name) const
    {
        const nlohmann::json* object = FindNamed(level["objects"], name);
        if (!object) throw std::runtime_error("the level has no " + name);
        return Xz(object->at("transform")["position"]);
    }

    Platform::Testing::TempFolder folder;
    nlohmann::json level;
};

TEST_F(RunScenario, ANewGamePointsAtATreeAndMiningItOutMovesTheArrowToTheFirstTowerSite)
{
    // Two frames are enough for a dump of the opening state; the run also leaves the save that the
    // next one starts from.
    const auto start = Run("start", {"--frames", "2"});
    ASSERT_FALSE(start.is_null());
    EXPECT_TRUE(start["record"]["tutor"].get<bool>());
    EXPECT_EQ(start["record"]["tutorState"], 0);
    const nlohmann::json* arrow = Kind(start, "tutorArrow");
    ASSERT_NE(arrow, nullptr) << "no tutorial arrow at a new game";
    EXPECT_EQ((*arrow)["step"], 0);
    ASSERT_NE(Kind(start, "portal"), nullptr);

    // The node under the arrow.
    const glm::vec2 over = Xz((*arrow)["position"]);
    const nlohmann::json* node = nullptr;
    // The arrow and its node are compared on the ground plane only, with half a metre of
    // tolerance.
    for (const auto& object : start["objects"])
        if (object.value("kind", "") == "resource" && glm::length(Xz(object["position"]) - over) < 0.5f) node = &object;
    ASSERT_NE(node, nullptr) << "the first arrow stands over no node";
    const nlohmann::json* entry = FindNamed(level["objects"], (*node)["name"].get<std::string>());
    ASSERT_NE(entry, nullptr);
    // The scene entry only names its template. The collider radius and the number of resource
    // parts are in the template file, and both shape the walk below.
    const auto tree = ReadJsonFile(Assets / "templates" / (entry->at("instance").get<std::string>() + ".json"));
    float radius = 0.5f;
    int parts = 0;
    for (const auto& component : tree["components"]) {
        if (component["type"] == "CapsuleCollider") radius = component.value("radius", 0.5f);
        if (component["type"] == "ResourceComponent") parts = static_cast<int>(component["resourceParts"].size());
    }

    const glm::vec2 from = Xz(start["player"]["position"]);
    const glm::vec2 nodeAt = Xz((*node)["position"]);
    // Stops 0.3 m outside the node's collider on the side facing the player. With the node at (10,
    // 0), the player at (0, 0) and a radius of 0.5, the target is (9.2, 0).
    const glm::vec2 stand = nodeAt + glm::normalize(from - nodeAt) * (radius + 0.3f);
    // Allows 1 s to start, the walk at 3 m/s, 2.5 s for each part and 3 s to spare. A 9 m walk to
    // a node of 4 parts gives 1 + 3 + 10 + 3 = 17 s.
    const float seconds = 1.0f + glm::length(stand - from) / 3.0f + static_cast<float>(parts) * 2.5f + 3.0f;
    const auto mined = Run("mined", {"--seconds", std::to_string(seconds)},
                           nlohmann::json::array({{{"at", 0.2}, {"walkTo", {stand.x, stand.y}}}}));
    ASSERT_FALSE(mined.is_null());
    const std::string map = (*node)["type"] == "wood" ? "woodsResources" : "stonesResources";
    // The record keys its nodes by id written as text, in separate maps for wood and stone; a node
    // that is mined out stays in its map with `active` false.
    ASSERT_FALSE(mined["record"]["level"][map][std::to_string((*node)["id"].get<int>())]["active"].get<bool>())
        << (*node)["name"] << " was not mined out; the player ended at " << mined["player"]["position"].dump();
    EXPECT_TRUE(mined["record"]["tutor"].get<bool>());
    EXPECT_EQ(mined["record"]["tutorState"], 1);
    const nlohmann::json* next = Kind(mined, "tutorArrow");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ((*next)["step"], 1);
    EXPECT_LT(glm::length(Xz((*next)["position"]) - LevelObjectXz("Tower 0")), 0.5f) << "the arrow is not over the first tower site";

    // A restart during the tutorial shows the same step again.
    const auto again = Run("again", {"--frames", "2"});
    ASSERT_FALSE(again.is_null());
    ASSERT_NE(Kind(again, "tutorArrow"), nullptr);
    EXPECT_EQ((*Kind(again, "tutorArrow"))["step"], 1);
    const auto lines = AnalyticsLines(Data());
    std::vector<int> started;
    for (const auto& line : lines)
        if (line.value("progress", "") == "tutorialStepStarted") started.push_back(line.value("number", -1));
    // Three runs, three entries: the first two start at step 0 and the third at step 1. Moving on
    // to step 1 during the second run adds no entry of its own.
    EXPECT_EQ(started, (std::vector<int>{0, 0, 1})) << "each start reports the step it shows";
}

// The portal stands in the north-east quarry, a zone the player opens late; the save opens it
// (as building its gate would), so the walk there is plain input.
class PortalScenario : public RunScenario {
protected:
    // A skip in the base only returns from the base's SetUp, so it has to be checked here before
    // anything uses the level. The first run creates a genuine record, which is then decoded,
    // changed and saved under the same key.
    void SetUp() override
    {
        RunScenario::SetUp();
        if (IsSkipped()) return;
        firstStart = Run("first", {"--frames", "2"});
        ASSERT_FALSE(firstStart.is_null());
        auto text = Stored();
        ASSERT_TRUE(text);
        PlayerData record;
        SaveExtension::Decode(*text, record);
        OpenTheWayToThePortal(record);
        Platform::SqliteKeyValueStore store(Data());
        SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
    }

    // Drops the fields that advance with play time, so two records can be compared for everything
    // else.
    static nlohmann::ordered_json WithoutClock(const std::string& stored)
    {
        nlohmann::ordered_json record = SavedRecord::StoredJson(stored);
        for (const char* field : {"day", "timesOfDay", "timeSpeed"}) record.erase(field);
        return record;
    }

    // The dump of an untouched new game, taken before the record is edited; the New game button
    // must bring its level back.
    nlohmann::json firstStart;
};

TEST_F(PortalScenario, ThePortalOpensTheFinishScreenContinuePlaysOnAndNewGameStartsAfresh)
{
    const auto start = Run("opened", {"--frames", "2"});
    ASSERT_FALSE(start.is_null());
    ASSERT_NE(Kind(start, "portal"), nullptr);
    EXPECT_EQ(Kind(start, "tutorArrow"), nullptr) << "an arrow shows after the tutorial";
    double arrival = 0.0;
    const nlohmann::json walk = WalkIntoThePortal(start, arrival);

    // Runs one second past the last waypoint's due time, leaving the finish screen time to appear.
    const auto finished = Run("finished", {"--seconds", std::to_string(arrival + 1.0)}, walk);
    ASSERT_FALSE(finished.is_null());
    ASSERT_EQ(finished["state"], "Finish") << "the walk ended at " << finished["player"]["position"].dump();
    EXPECT_EQ(CountEvents(Data(), "event", "Player Enter Portal"), 1);
    // Taken after the portal was entered, so the comparison below covers just the second run.
    const auto before = Stored();

    // The same walk is used again, which relies on a restart putting the character back at the
    // camp.
    nlohmann::json resumed = walk;
    resumed.push_back({{"at", arrival + 1.0}, {"uiButton", "Continue"}});
    const auto continued = Run("continued", {"--seconds", std::to_string(arrival + 2.0)}, resumed);
    ASSERT_FALSE(continued.is_null());
    EXPECT_EQ(continued["state"], "Game");
    EXPECT_EQ(CountEvents(Data(), "event", "Continue Game"), 1);
    // The clock runs on during the walk of the second run, so only its fields may differ.
    EXPECT_EQ(WithoutClock(*Stored()), WithoutClock(*before)) << "Continue changed the saved record";
    EXPECT_GE(continued["record"]["day"].get<int>(), 2);
    // The 23 wood is what OpenTheWayToThePortal put in the record, so an unchanged amount shows
    // that the edited save is still in use.
    EXPECT_EQ(continued["record"]["woods"]["count"].get<float>(), 23.0f);

    // A key outside the game's record tells wiping the store apart from merely overwriting the
    // record.
    Platform::SqliteKeyValueStore(Data()).SetString("another entry", "kept by nothing");
    nlohmann::json wiped = walk;
    wiped.push_back({{"at", arrival + 0.9}, {"joystick", {0, 0}}}); // the finger lifts before the press
    wiped.push_back({{"at", arrival + 1.0}, {"uiButton", "New game"}});
    const auto fresh = Run("newgame", {"--seconds", std::to_string(arrival + 2.0)}, wiped);
    ASSERT_FALSE(fresh.is_null());
    EXPECT_EQ(fresh["state"], "Game");
    EXPECT_EQ(CountEvents(Data(), "progress", "levelCompleted"), 1);
    const auto& record = fresh["record"];
    EXPECT_TRUE(record["tutor"].get<bool>()) << "a new game starts in the tutorial";
    EXPECT_EQ(record["tutorState"], 0);
    EXPECT_LE(record["day"].get<int>(), 1) << "a new game is on its first day";
    EXPECT_EQ(record["woods"]["count"].get<float>(), 0.0f);
    EXPECT_TRUE(record["level"]["unlockedZones"].empty());
    // Compared with the very first start, since the later `start` dump already has the quarry
    // unlocked.
    EXPECT_EQ(record["level"], firstStart["record"]["level"]) << "the level is not as a first start has it";
    EXPECT_LT(glm::length(Xz(fresh["player"]["position"]) - Xz(start["player"]["position"])), 0.01f)
        << "the character starts at the camp";
    ASSERT_NE(Kind(fresh, "tutorArrow"), nullptr);
    EXPECT_FALSE(Platform::SqliteKeyValueStore(Data()).HasKey("another entry")) << "the store was not wiped";
    // The dump shows the game's state at the end of the run; the store is read as well, because a
    // stale record there would return at the next start.
    const auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_LE(SavedRecord::StoredJson(*stored)["day"].get<int>(), 1) << "the old record came back";
    EXPECT_EQ(SavedRecord::StoredJson(*stored)["woods"]["count"], 0.0) << "the old record came back";
}

// The development controls answer their UI button names only in a run started with --cheats.
TEST_F(RunScenario, CheatButtonsGrantResourcesOnlyWithTheFlag)
{
    const nlohmann::json presses = nlohmann::json::array({{{"at", 0.5}, {"uiButton", "AddAllResources"}},
                                                           {{"at", 0.7}, {"uiButton", "AddGold"}}});
    // The totals cover both presses: gold ends at 200 against 100 for wood and stone. The run
    // lasts 1 s, so both presses at 0.5 and 0.7 fall inside it.
    const auto cheated = Run("cheats", {"--cheats", "--seconds", "1"}, presses);
    ASSERT_FALSE(cheated.is_null());
    EXPECT_EQ(cheated["record"]["stones"]["count"].get<float>(), 100.0f);
    EXPECT_EQ(cheated["record"]["woods"]["count"].get<float>(), 100.0f);
    EXPECT_EQ(cheated["record"]["gold"]["count"].get<float>(), 200.0f);
    EXPECT_EQ(cheated["hud"]["gold"], "200");

    // Without this the second run would load the gold granted in the first, and the zero below
    // could not hold.
    std::filesystem::remove_all(Data());
    const auto plain = Run("plain", {"--seconds", "1"}, presses);
    ASSERT_FALSE(plain.is_null());
    EXPECT_EQ(plain["record"]["gold"]["count"].get<float>(), 0.0f) << "a normal game granted resources";
}

} // namespace
} // namespace Ostrel::Testing
