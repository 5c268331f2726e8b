/*
 * Runs the whole application through its command line, headless and on a temporary folder, and
 * judges it by exit code, log, dump file and stored save. Successive runs share state only through
 * the save folder they are given.
 */
#include "app/App.h"
#include "framework/PlayerDataInstaller.h"
#include "platform/core/Log.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace Ostrel::Testing {
namespace {

const std::filesystem::path LevelScenes = std::filesystem::path(OSTREL_TEST_FIXTURES) / "level" / "scenes";

// What the game prints goes into local streams and is dropped; callers get the exit code and read
// messages through a log capture.
int RunGame(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    return App::RunOstrel(args, out, err);
}

// Opens the database anew for each call and closes it on return, so no handle is left over when
// the next run opens the same folder. The result is empty when nothing is stored under the key.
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
    // The temporary stream closes at the end of the statement. Malformed JSON throws and fails the
    // test.
    std::ifstream(dumpFile) >> dump;
    EXPECT_EQ(dump["state"], "Game");
    ASSERT_TRUE(dump["record"].is_object());
    const auto& level = dump["record"]["level"];
    // Sums the sizes of the four node maps in the record. The dump must list just as many wood and
    // stone nodes, not counting those with id -1.
    std::size_t recorded = 0;
    for (const char* map : {"stonesResourcesEnemies", "woodsResourcesEnemies", "stonesResources", "woodsResources"})
        recorded += level[map].size();
    std::size_t woods = 0, stones = 0;
    for (const auto& node : dump["objects"]) {
        if (node["kind"] != "resource") continue; // the portal, the tutorial's arrow
        EXPECT_TRUE(node["active"].get<bool>()) << node["name"] << " stands at a new game";
        if (node["id"] == -1) continue; // grown at a regrow spot, not part of the saved level
        (node["type"] == "wood" ? woods : stones) += 1;
    }
    EXPECT_EQ(woods + stones, recorded) << "every node of the level is in the dump";
    EXPECT_GT(woods, 0u);
    EXPECT_GT(stones, 0u);
}

TEST(RealLevel, AHeadlessStartOnTheSaveOfASmallerLevelExitsWithOneAndKeepsTheSave)
{
    Platform::Testing::TempFolder folder;
    const std::string data = (folder.Path() / "data").string();
    ASSERT_EQ(RunGame({"--headless", "--frames", "1", "--save-dir", data, "--scene",
                   (LevelScenes / "smaller_level.json").string()}),
              0);
    const auto saved = StoredText(folder.Path() / "data");
    ASSERT_TRUE(saved);

    // Created after the first run, so it holds only messages of the second.
    Platform::ScopedLogCapture log;
    EXPECT_EQ(RunGame({"--headless", "--frames", "30", "--save-dir", data, "--scene",
                   (LevelScenes / "small_level.json").string()}),
              1);
    EXPECT_TRUE(log.Contains("saved level map \"stonesResources\" has no key 1")) << log.Text();
    EXPECT_EQ(StoredText(folder.Path() / "data"), saved);
}

} // namespace
} // namespace Ostrel::Testing
