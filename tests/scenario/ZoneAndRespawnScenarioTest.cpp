#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Two games prepared from what `save show` prints for a new game, stored with `save load`, then
// played through the input timeline only: a game past its tutorial builds the gate of the first
// locked zone and finds the zone open and its fence reinforced, kept by a stop in the middle of
// the camera show; and a weak character walks up to the night's first enemies, dies, and comes
// back at the origin while the enemies walk again.
namespace Ostrel::Testing {
namespace {

const std::filesystem::path Assets(OSTREL_ASSET_DIR);

glm::vec2 Flat(const nlohmann::json& position) { return {position[0].get<float>(), position[2].get<float>()}; }

const nlohmann::json* Object(const nlohmann::json& dump, const std::string& kind, int id)
{
    for (const auto& object : dump["objects"])
        if (object.value("kind", "") == kind && object.value("id", -1) == id) return &object;
    return nullptr;
}

int FenceNamed(const nlohmann::json& dump, const std::string& name)
{
    for (const auto& object : dump["objects"])
        if (object.value("kind", "") == "fence" && object.value("name", "") == name) return object["id"];
    return -1;
}

std::vector<nlohmann::json> Enemies(const nlohmann::json& dump)
{
    std::vector<nlohmann::json> found;
    for (const auto& object : dump["objects"])
        if (object.value("kind", "") == "enemy") found.push_back(object);
    return found;
}

class SavedGameScenario : public ::testing::Test {
protected:
    // The record a new game stores, as `save show` prints it.
    nlohmann::json NewGameRecord()
    {
        const auto fresh = folder / "fresh";
        std::filesystem::create_directories(fresh);
        const ProcessResult started = RunOstrelProcess({"--headless", "--frames", "2", "--save-dir", fresh.string()}, folder.Path());
        EXPECT_EQ(started.exitCode, 0) << started.output;
        const ProcessResult shown = RunOstrelProcess({"save", "show", "--save-dir", fresh.string()}, folder.Path());
        EXPECT_EQ(shown.exitCode, 0) << shown.output;
        return nlohmann::json::parse(shown.output);
    }

    // A data folder holding `record` as its saved game, stored by `save load`.
    std::filesystem::path Prepare(const std::string& name, const nlohmann::json& record)
    {
        const auto data = folder / name;
        std::filesystem::create_directories(data);
        WriteJsonFile(folder / (name + ".json"), record);
        const ProcessResult loaded =
            RunOstrelProcess({"save", "load", (folder / (name + ".json")).string(), "--save-dir", data.string()}, folder.Path());
        EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
        return data;
    }

    nlohmann::json Run(const std::filesystem::path& data, const std::string& name, std::vector<std::string> args)
    {
        const auto dump = folder / (name + "-dump.json");
        args.insert(args.end(), {"--headless", "--save-dir", data.string(), "--dump-state", dump.string()});
        const ProcessResult run = RunOstrelProcess(args, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << name << ": " << run.output;
        if (run.exitCode != 0) return {};
        return ReadJsonFile(dump);
    }

    nlohmann::json Walk(const std::filesystem::path& data, const std::string& name, const nlohmann::json& timeline, float seconds)
    {
        WriteJsonFile(folder / (name + "-input.json"), timeline);
        return Run(data, name, {"--seconds", std::to_string(seconds), "--input", (folder / (name + "-input.json")).string()});
    }

    nlohmann::json Stored(const std::filesystem::path& data)
    {
        const ProcessResult shown = RunOstrelProcess({"save", "show", "--save-dir", data.string()}, folder.Path());
        EXPECT_EQ(shown.exitCode, 0) << shown.output;
        return nlohmann::json::parse(shown.output);
    }

    Platform::Testing::TempFolder folder;
};

TEST_F(SavedGameScenario, TheFirstZonesGateOpensItAndItsFenceBonusIsSavedThroughAStopDuringTheShow)
{
    const auto level = ReadJsonFile(Assets / ReadJsonFile(Assets / "project.json")["scenes"][0].get<std::string>());
    const auto fenceTemplate = ReadJsonFile(Assets / "templates" / "Fence.json");
    const nlohmann::json* gate = FindNamed(level["objects"], "Fence 1");
    const nlohmann::json* buildZone = FindNamed(fenceTemplate["children"], "Build Zone");
    ASSERT_TRUE(gate && buildZone);
    const auto& gateFields = (*gate)["overrides"]["FenceComponent"];
    const std::string zonePath = gateFields["unlockableZone"];
    const nlohmann::json* zone = FindNamed(level["objects"], zonePath.substr(zonePath.rfind('/') + 1));
    ASSERT_TRUE(zone) << zonePath;
    const int zoneId = (*zone)["overrides"]["LockZoneComponent"]["id"];
    const auto& reinforced = (*zone)["overrides"]["LockZoneComponent"]["fences"];
    ASSERT_EQ(reinforced.size(), 1u);
    const std::string reinforcedName = reinforced[0].get<std::string>().substr(reinforced[0].get<std::string>().rfind('/') + 1);
    const int cost = gateFields["cost"];
    const std::string name = (*gate)["name"];
    const int gateId = std::stoi(name.substr(name.rfind(' ') + 1)); // the level numbers its fences by their names

    // Past the tutorial (tower 0 and fence 0 stand, the gate's site is open) on the second day,
    // holding the gate's wood and a little more.
    auto record = NewGameRecord();
    ASSERT_TRUE(record.contains("level"));
    record["tutor"] = false;
    record["day"] = 2;
    record["timeSpeed"] = 1.0;
    record["towerCount"] = 1;
    record["fenceCount"] = 1;
    record["woods"]["count"] = static_cast<double>(cost + 8);
    auto& fences = record["level"]["fencesDictionary"];
    fences["0"]["builded"] = true;
    fences["0"]["available"] = true;
    fences[std::to_string(gateId)]["available"] = true;
    record["level"]["towersDictionary"]["0"]["builded"] = true;
    record["level"]["towersDictionary"]["0"]["currentHealth"] = 200.0;
    record["level"]["towersDictionary"]["1"]["available"] = true;
    const auto data = Prepare("zone", record);

    const auto before = Run(data, "before", {"--frames", "2"});
    ASSERT_FALSE(before.is_null());
    ASSERT_TRUE(Object(before, "zone", zoneId));
    EXPECT_FALSE((*Object(before, "zone", zoneId))["unlocked"].get<bool>());
    const int reinforcedId = FenceNamed(before, reinforcedName);
    ASSERT_GE(reinforcedId, 0) << reinforcedName;
    ASSERT_EQ(FenceNamed(before, name), gateId);
    const float fenceHealth = (*Object(before, "fence", reinforcedId))["health"];

    // Onto the gate's site, round the rock at the side of the east path; the run stops while the
    // camera still flies over the new ground.
    const auto& p = (*gate)["transform"]["position"];
    const float turn = glm::radians((*gate)["transform"]["rotation"][1].get<float>());
    const auto& offset = (*buildZone)["transform"]["position"];
    const glm::vec2 local{offset[0].get<float>(), offset[2].get<float>()};
    const glm::vec2 site = glm::vec2(p[0].get<float>(), p[2].get<float>()) +
                           glm::vec2(local.x * std::cos(turn) + local.y * std::sin(turn), -local.x * std::sin(turn) + local.y * std::cos(turn));
    const glm::vec2 home = Flat(before["player"]["position"]);
    const glm::vec2 aside{site.x - 4.0f, home.y};
    const auto built = Walk(data, "built",
                            nlohmann::json::array({{{"at", 0.2}, {"walkTo", {aside.x, aside.y}}},
                                                   {{"at", 3.0}, {"walkTo", {site.x, site.y}}}}),
                            8.0f);
    ASSERT_FALSE(built.is_null());
    EXPECT_TRUE((*Object(built, "fence", gateId))["builded"].get<bool>()) << "the player ended at " << built["player"]["position"];
    EXPECT_EQ(built["record"]["woods"]["count"].get<float>(), 8.0f);
    EXPECT_TRUE((*Object(built, "zone", zoneId))["unlocked"].get<bool>());
    EXPECT_EQ((*Object(built, "fence", reinforcedId))["health"].get<float>(), fenceHealth + 500.0f);

    const auto saved = Stored(data);
    EXPECT_EQ(saved["level"]["unlockedZones"], nlohmann::json::array({zoneId}));
    const auto& savedFence = saved["level"]["fencesDictionary"][std::to_string(reinforcedId)];
    EXPECT_TRUE(savedFence["doubleHealth"].get<bool>());
    EXPECT_EQ(savedFence["currentHealth"].get<float>(), fenceHealth + 500.0f);
    EXPECT_TRUE(saved["level"]["fencesDictionary"][std::to_string(gateId)]["builded"].get<bool>());

    // The next start: the zone open, its fence as strong as it was made, nothing paid twice.
    const auto again = Run(data, "again", {"--frames", "2"});
    ASSERT_FALSE(again.is_null());
    EXPECT_TRUE((*Object(again, "zone", zoneId))["unlocked"].get<bool>());
    EXPECT_EQ((*Object(again, "fence", reinforcedId))["health"].get<float>(), fenceHealth + 500.0f);
    EXPECT_EQ(again["record"]["level"]["unlockedZones"], nlohmann::json::array({zoneId}));
    EXPECT_TRUE(again["record"]["level"]["fencesDictionary"][std::to_string(reinforcedId)]["doubleHealth"].get<bool>());
    EXPECT_EQ(again["record"]["woods"]["count"].get<float>(), 8.0f);
}

TEST_F(SavedGameScenario, AWeakCharacterDiesAmongTheEnemiesAndComesBackAtTheOriginWhileTheyWalkOn)
{
    // Late on the first day with armor bought twice, so two enemies wake at nightfall around the
    // meadow's north; a character of 20 health walks there and waits. Once it has fallen (at about
    // 12.3 s) the player asks it home, so the respawned character stands still at the origin and
    // the enemies come to it.
    auto record = NewGameRecord();
    ASSERT_TRUE(record.contains("armor"));
    record["tutor"] = false;
    record["timesOfDay"] = 0.47;
    record["timeSpeed"] = 1.0;
    record["armor"]["level"] = 2;
    record["playerMaxHealth"] = 20.0;
    const nlohmann::json timeline =
        nlohmann::json::array({{{"at", 0.2}, {"walkTo", {-10.0, 28.0}}}, {{"at", 13.0}, {"walkTo", {0.0, 0.0}}}});

    // Each leg is the same game from the same record (headless runs repeat exactly), stopped at a
    // later moment: down, back, and back a little longer.
    auto leg = [&](const std::string& name, float seconds) { return Walk(Prepare(name, record), name, timeline, seconds); };
    const auto down = leg("down", 14.0f);
    ASSERT_FALSE(down.is_null());
    EXPECT_FALSE(down["player"]["alive"].get<bool>()) << down["player"].dump();
    EXPECT_LE(down["player"]["health"].get<float>(), 0.0f);
    EXPECT_FALSE(down["clock"]["isDay"].get<bool>());
    ASSERT_EQ(Enemies(down).size(), 2u) << down["objects"].dump();

    const auto back = leg("back", 17.0f);
    ASSERT_FALSE(back.is_null());
    EXPECT_TRUE(back["player"]["alive"].get<bool>()) << back["player"].dump();
    EXPECT_EQ(back["player"]["health"].get<float>(), 20.0f);
    EXPECT_LT(glm::length(Flat(back["player"]["position"])), 0.05f) << back["player"].dump();
    int deaths = 0;
    std::ifstream analytics(folder / "back" / "analytics.jsonl");
    for (std::string line; std::getline(analytics, line);)
        if (nlohmann::json::parse(line).value("event", "") == "Player Death") ++deaths;
    EXPECT_EQ(deaths, 1);

    // The enemies make for the character again, from where they stood when it fell.
    const auto later = leg("later", 20.0f);
    ASSERT_FALSE(later.is_null());
    const auto then = Enemies(back);
    const auto now = Enemies(later);
    ASSERT_EQ(then.size(), 2u);
    ASSERT_EQ(now.size(), 2u);
    for (std::size_t i = 0; i < then.size(); ++i) {
        const float before = glm::length(Flat(then[i]["position"]));
        const float after = glm::length(Flat(now[i]["position"]));
        EXPECT_LT(after, before - 2.0f) << then[i].dump() << " then " << now[i].dump();
    }
}

} // namespace
} // namespace Ostrel::Testing
