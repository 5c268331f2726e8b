#include "data/records/PlayerData.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

// One night of the real level, driven only through the input timeline: from a record whose
// tutorial is over, the clock runs into the night, the enemy nodes wake, the character walks up
// to one and cuts it down with the sword, the game is killed mid-night and resumes the same
// night, and at dawn the survivors stand as nodes again.
namespace Ostrel::Testing {
namespace {

struct Enemy {
    int id = -1;
    std::string type;
    glm::vec3 position{0.0f};
    float health = 0.0f;
};

std::vector<Enemy> Enemies(const nlohmann::json& dump)
{
    std::vector<Enemy> found;
    for (const auto& object : dump["objects"]) {
        if (object.value("kind", "") != "enemy") continue;
        const auto& p = object["position"];
        found.push_back({object["id"], object["type"], {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()},
                         object["health"]});
    }
    return found;
}

std::set<std::string> Keys(const nlohmann::json& map)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.insert(key);
    return keys;
}

class NightScenario : public ::testing::Test {
protected:
    std::vector<std::string> Headless(const std::string& dumpName)
    {
        return {"--headless", "--save-dir", Data().string(), "--dump-state", (folder / dumpName).string()};
    }

    nlohmann::json Run(const std::string& dumpName, std::vector<std::string> args)
    {
        std::vector<std::string> all = Headless(dumpName);
        all.insert(all.end(), args.begin(), args.end());
        const ProcessResult run = RunOstrelProcess(all, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (run.exitCode != 0) return {};
        return ReadJsonFile(folder / dumpName);
    }

    std::filesystem::path Data() const { return folder / "data"; }

    PlayerData Stored() const
    {
        Platform::SqliteKeyValueStore store(Data());
        PlayerData record;
        if (const auto text = store.GetString(PlayerDataInstaller::saveKey)) SaveExtension::Decode(*text, record);
        return record;
    }

    void Store(const PlayerData& record) const
    {
        Platform::SqliteKeyValueStore store(Data());
        SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
    }

    Platform::Testing::TempFolder folder;
};

TEST_F(NightScenario, TheSwordKillsOneAKilledGameResumesTheSameNightAndDawnTurnsTheSurvivorIntoANode)
{
    ASSERT_FALSE(Run("new.json", {"--frames", "2"}).is_null());
    // A game played past its tutorial late on its first day, with armor bought twice: two enemies
    // wake at nightfall (|2| + |-1| + 0 towers + 0 fences / 3 - 1).
    PlayerData record = Stored();
    ASSERT_TRUE(record.level && record.armor && record.sword);
    record.tutor = false;
    record.day = 1;
    record.timesOfDay = 0.46f;
    record.armor->level = 2;
    // A fence stands far from the camp, on the north-east gate: an enemy that is not near the
    // character walks there and stays with it for the night.
    ASSERT_TRUE(record.level->fencesDictionary.contains(2));
    record.level->fencesDictionary[2].builded = true;
    record.level->fencesDictionary[2].currentHealth = 1.0e6f;
    record.fenceCount = 1;
    Store(record);
    const auto& stones = record.level->stonesResourcesEnemies;
    const auto& woods = record.level->woodsResourcesEnemies;
    ASSERT_FALSE(stones.empty());
    ASSERT_FALSE(woods.empty());

    // Nightfall. The restart during day 1 counted as a dawn (day 2), yet the first night's show
    // still slowed the clock to 1.
    const auto night = Run("night.json", {"--seconds", "8"});
    ASSERT_FALSE(night.is_null());
    EXPECT_FALSE(night["clock"]["isDay"].get<bool>()) << night["clock"].dump();
    EXPECT_EQ(night["clock"]["day"], 2);
    EXPECT_EQ(night["clock"]["timeSpeed"], 1.0f);
    const auto awake = Enemies(night);
    ASSERT_EQ(awake.size(), 2u) << night["objects"].dump();
    const auto& level = night["record"]["level"];
    EXPECT_EQ(Keys(level["stoneEnemies"]), std::set<std::string>{std::to_string(stones.begin()->first)});
    EXPECT_EQ(Keys(level["woodEnemies"]), std::set<std::string>{std::to_string(woods.begin()->first)});
    EXPECT_EQ(night["record"]["spawnDays"], nlohmann::json::array({2}));
    for (const Enemy& enemy : awake) EXPECT_GT(enemy.health, 0.0f);

    // Restart at night: the same two wake where they woke before and walk to the fence. Walk up to
    // them there and let the sword work until one falls.
    const float woodBefore = night["record"]["woods"]["count"];
    const float stoneBefore = night["record"]["stones"]["count"];
    WriteJsonFile(folder / "walk.json", nlohmann::json::array({{{"at", 0.5}, {"walkTo", {6.0, 24.0}}}}));
    std::vector<std::string> args = Headless("unused.json");
    args.insert(args.end(), {"--seconds", "80", "--input", (folder / "walk.json").string()});
    bool treeFell = false;
    {
        RunningOstrel game(args, folder.Path());
        bool killed = false;
        for (int poll = 0; poll < 1200 && game.Running(); ++poll) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const PlayerData now = Stored();
            if (!now.level || now.level->woodEnemies.size() + now.level->stoneEnemies.size() != 1) continue;
            game.Kill(); // mid-night, right after the kill was saved
            killed = true;
            treeFell = now.level->woodEnemies.empty();
            break;
        }
        ASSERT_TRUE(killed) << "no enemy was cut down in 80 s (or the night ended first)\n" << game.Output();
    }
    const PlayerData afterKill = Stored();
    const int fallen = treeFell ? woods.begin()->first : stones.begin()->first;
    const int survivor = treeFell ? stones.begin()->first : woods.begin()->first;
    const std::string survivorType = treeFell ? "stone" : "wood";
    if (treeFell) EXPECT_GT(afterKill.woods->count, woodBefore) << "the tree enemy's wood was not paid";
    else EXPECT_GT(afterKill.stones->count, stoneBefore) << "the rock enemy's stone was not paid";
    EXPECT_FALSE((treeFell ? afterKill.level->woodsResourcesEnemies : afterKill.level->stonesResourcesEnemies)
                     .at(fallen)
                     .active);
    EXPECT_LT(afterKill.timesOfDay, 1.0f);
    EXPECT_GE(afterKill.timesOfDay, 0.5f);

    // The same night again: the survivor alone, no second wave, the fallen one not back.
    const auto resumed = Run("resumed.json", {"--seconds", "2"});
    ASSERT_FALSE(resumed.is_null());
    const auto living = Enemies(resumed);
    ASSERT_EQ(living.size(), 1u) << resumed["objects"].dump();
    EXPECT_EQ(living[0].type, survivorType);
    EXPECT_EQ(living[0].id, survivor);
    EXPECT_TRUE(resumed["record"]["level"][treeFell ? "woodEnemies" : "stoneEnemies"].empty());
    EXPECT_EQ(resumed["record"]["spawnDays"], nlohmann::json::array({2}));
    EXPECT_EQ(resumed["record"]["woods"]["count"].get<float>(), afterKill.woods->count) << "the loot was paid twice";
    EXPECT_EQ(resumed["record"]["stones"]["count"].get<float>(), afterKill.stones->count) << "the loot was paid twice";

    // On to dawn: the survivor turns back into a node where it stands, for good.
    const float left = (1.0f - resumed["clock"]["timesOfDay"].get<float>()) * 2.0f * 90.0f;
    const auto dawn = Run("dawn.json", {"--seconds", std::to_string(left + 4.0f)});
    ASSERT_FALSE(dawn.is_null());
    EXPECT_TRUE(dawn["clock"]["isDay"].get<bool>()) << dawn["clock"].dump();
    EXPECT_EQ(dawn["clock"]["day"], 3);
    EXPECT_TRUE(Enemies(dawn).empty()) << dawn["objects"].dump();
    const auto& node =
        dawn["record"]["level"][treeFell ? "stonesResourcesEnemies" : "woodsResourcesEnemies"][std::to_string(survivor)];
    EXPECT_TRUE(node["active"].get<bool>()) << dawn["record"]["level"].dump();
    EXPECT_FALSE(node["enemy"].get<bool>());
    EXPECT_TRUE(dawn["record"]["level"]["stoneEnemies"].empty());
    EXPECT_TRUE(dawn["record"]["level"]["woodEnemies"].empty());
    const glm::vec3 saved{node["pos"][0].get<float>(), node["pos"][1].get<float>(), node["pos"][2].get<float>()};
    const glm::vec3 woke = treeFell ? stones.begin()->second.pos : woods.begin()->second.pos;
    EXPECT_GT(glm::distance(saved, woke), 3.0f) << "the survivor never walked";
    bool standing = false;
    for (const auto& object : dawn["objects"]) {
        if (object.value("kind", "") != "resource" || object.value("type", "") != survivorType) continue;
        if (object["id"] != survivor || !object.value("active", false)) continue;
        const glm::vec3 at{object["position"][0].get<float>(), object["position"][1].get<float>(),
                           object["position"][2].get<float>()};
        if (glm::distance(at, saved) < 0.01f) standing = true;
    }
    EXPECT_TRUE(standing) << "no node stands where the enemy was at dawn: " << dawn["objects"].dump();
}

} // namespace
} // namespace Ostrel::Testing
