#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

// A night of the real level with tower 0 standing, played through the input timeline only: a tree
// enemy wakes outside the tower's reach on the far side of the base, walks toward the tower and is
// shot down by it while the character keeps away; its wood is paid and the record no longer holds
// it.
namespace Ostrel::Testing {
namespace {

const std::filesystem::path Assets(OSTREL_ASSET_DIR);

glm::vec3 Vec(const nlohmann::json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

const nlohmann::json* Find(const nlohmann::json& dump, const std::string& kind, const std::string& type, int id)
{
    for (const auto& object : dump["objects"])
        if (object.value("kind", "") == kind && object.value("type", type) == type && object.value("id", -1) == id) return &object;
    return nullptr;
}

class TowerNightScenario : public ::testing::Test {
protected:
    std::string Data() const { return (folder / "data").string(); }

    ProcessResult Ostrel(std::vector<std::string> args) { return RunOstrelProcess(args, folder.Path()); }

    Platform::Testing::TempFolder folder;
};

TEST_F(TowerNightScenario, TheTowerShootsDownAnEnemyThatWalksIntoRange)
{
    ASSERT_EQ(Ostrel({"--headless", "--frames", "2", "--save-dir", Data()}).exitCode, 0);
    const ProcessResult shown = Ostrel({"save", "show", "--save-dir", Data()});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    nlohmann::json record = nlohmann::json::parse(shown.output);

    // The tutorial is over, tower 0 stands, and it is the last moment of the first day. A tree
    // enemy that a past dawn left standing east of the tower wakes first (two wake: the armor and
    // sword levels and the tower make the count), 11 m from the tower, beyond its 9 m reach and
    // more than 15 m from the character, so it goes for the tower.
    record["tutor"] = false;
    record["timesOfDay"] = 0.499;
    record["towerCount"] = 1;
    auto& tower = record["level"]["towersDictionary"]["0"];
    tower["builded"] = true;
    tower["available"] = false;
    tower["currentHealth"] = 200.0;
    const glm::vec3 woke{18.0f, 0.0f, -9.0f};
    record["level"]["woodsResourcesEnemies"]["0"]["pos"] = {woke.x, woke.y, woke.z};
    ASSERT_EQ(record["woods"]["count"], 0.0);
    WriteJsonFile(folder / "night.json", record);
    const ProcessResult loaded = Ostrel({"save", "load", (folder / "night.json").string(), "--save-dir", Data()});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.output;

    // The character steps back from the base, away from the tower, and the night runs.
    WriteJsonFile(folder / "walk.json", nlohmann::json::array({{{"at", 0.2}, {"walkTo", {0.0, -20.0}}}}));
    const ProcessResult run = Ostrel({"--headless", "--seed", "3", "--seconds", "7", "--input", (folder / "walk.json").string(),
                                      "--save-dir", Data(), "--dump-state", (folder / "dump.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json dump = ReadJsonFile(folder / "dump.json");
    ASSERT_FALSE(dump["clock"]["isDay"].get<bool>()) << dump["clock"].dump();

    const nlohmann::json* standing = Find(dump, "tower", "", 0);
    ASSERT_NE(standing, nullptr);
    EXPECT_TRUE((*standing)["builded"].get<bool>());
    const glm::vec3 towerAt = Vec((*standing)["position"]);
    ASSERT_GT(glm::distance(woke, towerAt), 9.0f) << "the enemy woke inside the tower's reach";

    EXPECT_EQ(Find(dump, "enemy", "wood", 0), nullptr) << "the tree enemy still walks: " << dump["objects"].dump();
    EXPECT_NE(Find(dump, "enemy", "stone", 0), nullptr) << "the rock enemy, far in the north, is still on its way";
    const auto& level = dump["record"]["level"];
    EXPECT_FALSE(level["woodEnemies"].contains("0")) << level["woodEnemies"].dump();
    EXPECT_FALSE(level["woodsResourcesEnemies"]["0"]["active"].get<bool>());
    const auto tree = ReadJsonFile(Assets / "templates" / "TreeEnemy.json");
    EXPECT_EQ(dump["record"]["woods"]["count"].get<float>(), tree["components"][0]["resourceCount"].get<float>())
        << "the tree enemy's wood is paid once";
    // The sword had no part in it: the character never came near the enemy's way to the tower.
    const glm::vec3 character = Vec(dump["player"]["position"]);
    EXPECT_GT(glm::distance(character, woke), 15.0f);
    EXPECT_GT(glm::distance(character, towerAt), 5.0f);
}

} // namespace
} // namespace Ostrel::Testing
