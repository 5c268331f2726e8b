#include "app/App.h"
#include "framework/PlayerDataInstaller.h"
#include "platform/core/Log.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <functional>
#include <sstream>

namespace Ostrel::Testing {
namespace {

const std::filesystem::path LevelScenes = std::filesystem::path(OSTREL_TEST_FIXTURES) / "level" / "scenes";

int RunGame(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = App::RunOstrel(args, out, err);
    if (code != 0) std::cerr << err.str();
    return code;
}

std::optional<std::string> StoredText(const std::filesystem::path& folder)
{
    Platform::SqliteKeyValueStore store(folder);
    return store.GetString(PlayerDataInstaller::saveKey);
}

TEST(RealLevel, StartsANewGameHeadlessWithoutErrorsAndDumpsEveryNode)
{
    Platform::Testing::TempFolder folder;
    const auto dumpFile = folder.Path() / "dump.json";
    Platform::ScopedLogCapture log;
    ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--save-dir", (folder.Path() / "data").string(), "--dump-state",
                   dumpFile.string()}),
              0)
        << log.Text();
    EXPECT_EQ(log.Count(Platform::LogLevel::Error), 0) << log.Text();
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 0) << log.Text();

    nlohmann::json dump;
    std::ifstream(dumpFile) >> dump;
    EXPECT_EQ(dump["state"], "Game");
    ASSERT_TRUE(dump["record"].is_object());
    const auto& level = dump["record"]["level"];
    std::size_t recorded = 0;
    for (const char* map : {"stonesResourcesEnemies", "woodsResourcesEnemies", "stonesResources", "woodsResources"})
        recorded += level[map].size();
    std::size_t woods = 0, stones = 0;
    std::size_t sites = 0;
    for (const auto& node : dump["objects"]) {
        if (node["kind"] == "fence" || node["kind"] == "tower") {
            EXPECT_FALSE(node["builded"].get<bool>()) << node["name"] << " stands at a new game";
            ++sites;
            continue;
        }
        if (node["kind"] != "resource") continue; // the portal, the tutorial's arrow
        EXPECT_TRUE(node["active"].get<bool>()) << node["name"] << " stands at a new game";
        if (node["id"] == -1) continue; // grown at a regrow spot, not part of the saved level
        (node["type"] == "wood" ? woods : stones) += 1;
    }
    EXPECT_EQ(woods + stones, recorded) << "every node of the level is in the dump";
    EXPECT_GT(woods, 0u);
    EXPECT_GT(stones, 0u);
    EXPECT_EQ(sites, level["fencesDictionary"].size() + level["towersDictionary"].size()) << "every building site is in the dump";
}

TEST(RealLevel, AHeadlessStartOnTheSaveOfALargerLevelExitsWithOneAndKeepsTheSave)
{
    Platform::Testing::TempFolder folder;
    const std::string data = (folder.Path() / "data").string();
    ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--save-dir", data, "--scene",
                   (LevelScenes / "small_level.json").string()}),
              0);
    const auto saved = StoredText(folder.Path() / "data");
    ASSERT_TRUE(saved);

    Platform::ScopedLogCapture log;
    EXPECT_EQ(RunGame({"--headless", "--frames", "30", "--save-dir", data, "--scene",
                   (LevelScenes / "smaller_level.json").string()}),
              1);
    EXPECT_TRUE(log.Contains("saved level map \"stonesResources\" has key 1")) << log.Text();
    EXPECT_EQ(StoredText(folder.Path() / "data"), saved);
}

// The real level as an older release had it: without its last tree, tower site and zone.
nlohmann::json OlderRealLevel()
{
    nlohmann::json scene;
    std::ifstream(std::filesystem::path(OSTREL_ASSET_DIR) / "scenes" / "level.json") >> scene;
    std::function<bool(nlohmann::json&)> trim = [&](nlohmann::json& object) {
        if (object.contains("components"))
            for (auto& component : object["components"]) {
                if (component.value("type", "") != "LevelComponent") continue;
                auto& fields = component.contains("fields") ? component["fields"] : component;
                for (const char* array : {"levelWoodsNeutral", "levelTowers", "levelZones"})
                    fields[array].erase(fields[array].size() - 1);
                return true;
            }
        if (object.contains("children"))
            for (auto& child : object["children"])
                if (trim(child)) return true;
        return false;
    };
    for (auto& root : scene["objects"])
        if (trim(root)) return scene;
    throw std::logic_error("the real level has no LevelComponent");
}

TEST(RealLevel, ASaveOfTheLevelsOlderReleaseIsCarriedForward)
{
    Platform::Testing::TempFolder folder;
    const auto older = folder.Path() / "older_level.json";
    std::ofstream(older) << OlderRealLevel().dump();
    const std::string data = (folder.Path() / "data").string();
    ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--save-dir", data, "--scene", older.string()}), 0);

    Platform::ScopedLogCapture log;
    const auto dumpFile = folder.Path() / "dump.json";
    ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--save-dir", data, "--dump-state", dumpFile.string()}), 0)
        << log.Text();
    // A tree and a tower site; a zone has no entry of its own (it is locked until unlocked).
    EXPECT_TRUE(log.Contains("2 new level entries were added")) << log.Text();
    nlohmann::json dump;
    std::ifstream(dumpFile) >> dump;
    const auto& level = dump["record"]["level"];
    EXPECT_EQ(level["woodsResources"].size(), 44u);
    EXPECT_EQ(level["woodsResources"]["43"]["active"], true);
    EXPECT_EQ(level["towersDictionary"].size(), 5u);
    EXPECT_EQ(level["towersDictionary"]["4"]["available"], false);
    EXPECT_EQ(level["towersDictionary"]["0"]["available"], true);

    // Stored at once: the next start finds nothing to add.
    Platform::ScopedLogCapture again;
    ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--save-dir", data}), 0);
    EXPECT_FALSE(again.Contains("new level entries")) << again.Text();
}

} // namespace
} // namespace Ostrel::Testing
