#include "data/records/PlayerData.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SavedRecord.h"
#include "framework/SaveExtension.h"
#include "resources/CounterText.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// The economy on the real level through input alone: mine a rock, walk onto the stone exchange
// and press its "all" offer, walk to the forge and press the axe button, then start again and find
// it all kept. Each leg is its own run on the same data folder, so every leg also proves that what
// the one before saved comes back.
namespace Ostrel::Testing {
namespace {

class EconomyScenario : public ::testing::Test {
protected:
    nlohmann::json Run(const std::string& name, std::vector<std::string> args)
    {
        const auto dump = folder / (name + ".json");
        args.insert(args.end(), {"--headless", "--save-dir", (folder / "data").string(), "--dump-state", dump.string()});
        const ProcessResult run = RunOstrelProcess(args, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.output;
        // A press that finds no button is logged, not fatal: the leg would pass without it.
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << name << ": " << run.output;
        if (run.exitCode != 0) return {};
        return ReadJsonFile(dump);
    }

    // Walks to `to` and, once there, presses a world-space button.
    nlohmann::json WalkAndPress(const std::string& name, glm::vec2 from, glm::vec2 to, const std::string& button, int variant)
    {
        // Well under the character's speed: it may brush a rock on the way.
        const float walk = 1.5f + glm::length(to - from) / 2.5f;
        WriteJsonFile(folder / (name + "-input.json"),
                      nlohmann::json::array({{{"at", 0.2}, {"walkTo", {to.x, to.y}}},
                                             {{"at", walk}, {"worldButton", button}, {"variant", variant}}}));
        return Run(name, {"--seconds", std::to_string(walk + 1.0f), "--input", (folder / (name + "-input.json")).string()});
    }

    // Gives the saved record a stock of stone, as a few rocks mined earlier would.
    void SeedStones(float count)
    {
        Platform::SqliteKeyValueStore store(folder / "data");
        const auto stored = store.GetString(PlayerDataInstaller::saveKey);
        ASSERT_TRUE(stored) << "the first start saved nothing";
        PlayerData record;
        SaveExtension::Decode(*stored, record);
        ASSERT_TRUE(record.stones);
        record.stones->count = count;
        SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
    }

    static const nlohmann::json* Find(const nlohmann::json& dump, const std::string& kind, const std::string& resource = "")
    {
        for (const auto& object : dump["objects"])
            if (object.value("kind", "") == kind && (resource.empty() || object.value("resource", "") == resource))
                return &object;
        return nullptr;
    }
    static glm::vec2 Ground(const nlohmann::json& position) { return {position[0].get<float>(), position[2].get<float>()}; }

    Platform::Testing::TempFolder folder;
};

TEST_F(EconomyScenario, MineConvertAtTheStoneExchangeBuyTheFirstAxeAndKeepItAll)
{
    const auto start = Run("start", {"--frames", "2"});
    ASSERT_FALSE(start.is_null());
    const glm::vec2 home = Ground(start["player"]["position"]);
    const nlohmann::json* exchange = Find(start, "convertZone", "stone");
    const nlohmann::json* forge = Find(start, "upgradeZone");
    ASSERT_TRUE(exchange && forge) << "the dump lists no stone exchange or no forge";
    EXPECT_EQ(start["upgrades"]["axe"]["level"], -1);
    EXPECT_EQ(start["upgrades"]["axe"]["models"], nlohmann::json::array({"Starter"}));

    // Mine the nearest rock: a few stones on top of the stock make enough for ten gold.
    SeedStones(44.0f);
    const nlohmann::json* rock = nullptr;
    for (const auto& object : start["objects"]) {
        if (object.value("kind", "") != "resource" || object.value("type", "") != "stone" || object.value("enemy", false))
            continue;
        if (!rock || glm::length(Ground(object["position"]) - home) < glm::length(Ground((*rock)["position"]) - home))
            rock = &object;
    }
    ASSERT_TRUE(rock);
    const glm::vec2 at = Ground((*rock)["position"]);
    const glm::vec2 stand = at + glm::normalize(home - at) * 1.0f;
    WriteJsonFile(folder / "mine-input.json", nlohmann::json::array({{{"at", 0.2}, {"walkTo", {stand.x, stand.y}}}}));
    const auto mined = Run("mine", {"--seconds", "14", "--input", (folder / "mine-input.json").string()});
    ASSERT_FALSE(mined.is_null());
    const float stones = mined["record"]["stones"]["count"];
    ASSERT_GT(stones, 44.0f) << (*rock)["name"] << " gave nothing; the player ended at " << mined["player"]["position"];

    // The "all" offer: every stone held, at 0.2 gold a stone, rounded to even.
    const auto converted = WalkAndPress("convert", home, Ground((*exchange)["position"]), "convertStonesToGold", 2);
    ASSERT_FALSE(converted.is_null());
    const float paid = std::trunc(stones);
    const float gold = std::nearbyint(0.2f * paid);
    EXPECT_EQ(converted["record"]["stones"]["count"].get<float>(), stones - paid);
    EXPECT_EQ(converted["record"]["gold"]["count"].get<float>(), gold);
    EXPECT_EQ(converted["hud"]["gold"], CounterText::Format(gold));
    ASSERT_GE(gold, 10.0f);

    const auto bought = WalkAndPress("upgrade", home, Ground((*forge)["position"]), "upgradeAxe", 1); // the forge's buttons keep the default variant
    ASSERT_FALSE(bought.is_null());
    const auto& record = bought["record"];
    EXPECT_EQ(record["gold"]["count"].get<float>(), gold - 10.0f);
    EXPECT_EQ(record["axe"]["level"], 0);
    EXPECT_EQ(record["axe"]["damage"].get<float>(), 2.0f);
    EXPECT_EQ(bought["upgrades"]["axe"]["models"], nlohmann::json::array({"Level 0"}));
    EXPECT_TRUE(bought["upgrades"]["open"].get<bool>()) << "the character stands at the forge";

    const auto again = Run("again", {"--frames", "2"});
    ASSERT_FALSE(again.is_null());
    EXPECT_EQ(again["record"]["gold"]["count"].get<float>(), gold - 10.0f);
    EXPECT_EQ(again["record"]["axe"]["level"], 0);
    EXPECT_EQ(again["record"]["axe"]["damage"].get<float>(), 2.0f);
    EXPECT_EQ(again["upgrades"]["axe"]["models"], nlohmann::json::array({"Level 0"}));
    EXPECT_EQ(again["upgrades"]["sword"]["models"], nlohmann::json::array({"Starter"}));
    EXPECT_FALSE(again["upgrades"]["open"].get<bool>());
}

} // namespace
} // namespace Ostrel::Testing
