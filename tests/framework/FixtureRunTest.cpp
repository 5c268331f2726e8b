/*
 * Runs the program as a separate process on a save folder whose stored game cannot be read, then
 * judges it from outside by its exit code, its dumped state and the files it leaves behind.
 */
#include "framework/FrameworkScene.h"

#include "platform/services/SqliteKeyValueStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Ostrel::Testing {
namespace {

// The real program on the framework's window fixture (only shipped types: bootstrap, installers,
// states, a typed screen, a camera), headless.
int RunFixture(const std::filesystem::path& saveDir)
{
    // The paths are quoted so that the shell keeps one with spaces together. Standard output and
    // errors both go to log.txt in the save folder.
    const std::string command = std::string(OSTREL_BINARY) + " --headless --frames 5 --scene \"" +
                                (FrameworkFixtures / "scenes" / "window.json").string() + "\" --save-dir \"" +
                                saveDir.string() + "\" --dump-state \"" + (saveDir / "state.json").string() +
                                "\" > \"" + (saveDir / "log.txt").string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit; any other end becomes -1, which cannot
    // match the expected 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST(FixtureRun, TheProgramStartsTheFixtureAndRecoversFromAnUnreadableSave)
{
    Platform::Testing::TempFolder folder;
    {
        // The inner scope destroys this store before the program opens the same folder.
        Platform::SqliteKeyValueStore store(folder.Path());
        store.SetString("saveKey", "this is not a saved game");
    }
    ASSERT_EQ(RunFixture(folder.Path()), 0);
    const auto state = ReadJson(folder / "state.json");
    EXPECT_EQ(state["state"], "Game");
    EXPECT_EQ(state["record"]["playerMaxHealth"], 100.0);
    EXPECT_TRUE(state["record"]["level"].is_null());

    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().filename().string().starts_with("save-unreadable-")) ++copies;
    EXPECT_EQ(copies, 1);
}

} // namespace
} // namespace Ostrel::Testing
