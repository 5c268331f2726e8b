/*
 * Runs the whole program through App::RunOstrel, as a shell would, and checks exit codes, both
 * output streams and the files left behind. Run() takes the arguments and captures the output,
 * while a folder made for each test holds saves, dumps and bad input. The codes checked are 0 for
 * success, 1 for a run or command that failed and 2 for a command line that was refused. Several
 * tests call Run() more than once on the same save folder, so a later call sees what an earlier
 * one stored.
 */
#include "app/App.h"
#include "platform/services/SqliteKeyValueStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Ostrel;

namespace {

// The program run in-process, with a data folder of its own.
class AppRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests apart when several processes run them at
        // once. A parameterized test's name contains a slash, so its folder is nested one level
        // deeper; create_directories makes both levels.
        folder = std::filesystem::temp_directory_path() /
                 ("ostrel-app-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of a run that died before TearDown are
        // cleared first.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
    }
    int Run(std::vector<std::string> args)
    {
        // Both streams are emptied before each run, so a check after Run() sees the output of that
        // run alone.
        out.str("");
        err.str("");
        return Ostrel::App::RunOstrel(args, out, err);
    }
    std::string Fixture(const std::string& name) const { return std::string(OSTREL_TEST_FIXTURES) + "/render/" + name; }
    // SetUp makes only the parent folder, so a run given this path starts with no save folder at
    // all.
    std::string SaveDir() const { return (folder / "save").string(); }

    std::filesystem::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(AppRun, HelpAndVersionAnswerOnStandardOutput)
{
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("--screenshot FILE --at S"), std::string::npos);
    EXPECT_EQ(Run({"--version"}), 0);
    // The whole text is compared, so any extra line on standard output fails the test.
    EXPECT_EQ(out.str(), std::string("ostrel ") + OSTREL_VERSION + " (assets: " + OSTREL_ASSET_DIR + ")\n");
    EXPECT_TRUE(err.str().empty());
}

TEST_F(AppRun, ABadCommandLineExitsWithTwoAndTheUsageOnStandardError)
{
    EXPECT_EQ(Run({"--frobnicate"}), 2);
    EXPECT_NE(err.str().find("unknown option '--frobnicate'"), std::string::npos);
    EXPECT_NE(err.str().find("usage:"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
    // Each option is valid alone; it is the pair that is refused, with the same code 2 as an
    // unknown option.
    EXPECT_EQ(Run({"--headless", "--screenshot", "x.png"}), 2);
    EXPECT_NE(err.str().find("cannot be used with --headless"), std::string::npos);
}

TEST_F(AppRun, AHeadlessRunLastsItsFramesAndDumpsTheState)
{
    auto dump = folder / "state.json";
    ASSERT_EQ(Run({"--headless", "--scene", Fixture("overlay.json"), "--frames", "30", "--save-dir", SaveDir(),
                   "--dump-state", dump.string()}),
              0)
        << err.str();
    std::ifstream file(dump);
    // ordered_json keeps the keys in the order they stand in the file; plain json would sort them
    // and the order check below would fail.
    nlohmann::ordered_json state = nlohmann::ordered_json::parse(file);
    std::vector<std::string> keys;
    for (auto& [key, value] : state.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"state", "frames", "seconds", "player", "objects", "record", "audio",
                                             "worldButtons", "menuFocus"}));
    EXPECT_EQ(state["frames"], 30);
    // 30 frames at 60 a second make 0.5 s; the margin allows for rounding in the added frame
    // times.
    EXPECT_NEAR(state["seconds"].get<double>(), 0.5, 1e-4);
    EXPECT_EQ(state["player"]["position"], nlohmann::ordered_json::array({0.0, 1.0, 2.0}));
    EXPECT_EQ(state["player"]["alive"], true);
    EXPECT_TRUE(state["objects"].is_array());
}

TEST_F(AppRun, SecondsCountGameTime)
{
    auto dump = folder / "state.json";
    ASSERT_EQ(Run({"--headless", "--scene", Fixture("red_box.json"), "--seconds", "1.5", "--save-dir", SaveDir(),
                   "--dump-state", dump.string()}),
              0)
        << err.str();
    std::ifstream file(dump);
    auto state = nlohmann::json::parse(file);
    // A headless run steps 60 frames per game second, so 1.5 s gives exactly 90 frames, however
    // long the run really takes.
    EXPECT_EQ(state["frames"], 90);
}

TEST_F(AppRun, FailuresOfTheRunExitWithOneAndNameWhatFailed)
{
    EXPECT_EQ(Run({"--headless", "--scene", Fixture("nowhere.json"), "--frames", "1", "--save-dir", SaveDir()}), 1);
    EXPECT_NE(err.str().find("nowhere.json"), std::string::npos) << err.str();

    // A plain file stands where a parent folder is needed, so the save folder below it cannot be
    // created.
    auto blocker = folder / "file-not-folder";
    std::ofstream(blocker) << "x";
    EXPECT_EQ(Run({"--headless", "--scene", Fixture("red_box.json"), "--frames", "1", "--save-dir", (blocker / "save").string()}), 1);
    EXPECT_NE(err.str().find("file-not-folder"), std::string::npos) << err.str();

    auto badInput = folder / "input.json";
    std::ofstream(badInput) << R"([{"at": 0, "joystick": [0, 2]}])";
    EXPECT_EQ(Run({"--headless", "--scene", Fixture("red_box.json"), "--frames", "1", "--save-dir", SaveDir(), "--input",
                   badInput.string()}),
              1);
    // Events are counted from 0, so the message points at the first and only entry of the input
    // file.
    EXPECT_NE(err.str().find("input.json: event 0"), std::string::npos) << err.str();
}

// A broken scene stops the run, whichever start-up step finds the fault, and nothing is saved.
struct BrokenStartup {
    const char* name;
    const char* scene; // in the framework fixtures
    // Every one of these must appear in the error output, in any order.
    std::vector<std::string> mentions;
};

// The first field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
const BrokenStartup brokenStartups[] = {
    {"TwoStatesOfOneId", "two_states_one_id.json", {"/States/Game", "/States/Game Again"}},
    {"ConfigurationErrorInASystemsInit", "init_config_error.json",
     {"OnInit of state Loading failed in LoadingSystem (/States/Loading/Loader)", "starterData is not set"}},
    {"TwoUiScreensOfOneType", "two_screens_one_type.json", {"two UI screens of type GameUIScreen", "/UI/Hud Copy"}},
};

class BrokenStartupRun : public AppRun, public ::testing::WithParamInterface<BrokenStartup> {};

// Five frames are asked for, so a fault that let the run go on would end in exit code 0 and fail
// the first check.
TEST_P(BrokenStartupRun, EndsWithOneItsMessageAndNothingSaved)
{
    const std::string scene = std::string(OSTREL_TEST_FIXTURES) + "/framework/scenes/" + GetParam().scene;
    EXPECT_EQ(Run({"--headless", "--frames", "5", "--save-dir", SaveDir(), "--scene", scene}), 1);
    for (const std::string& words : GetParam().mentions) EXPECT_NE(err.str().find(words), std::string::npos) << err.str();
    out.str("");
    // A second run reads the same save folder: "null" is what save show prints when there is no
    // record.
    EXPECT_EQ(Run({"save", "show", "--save-dir", SaveDir()}), 0);
    EXPECT_EQ(out.str(), "null\n") << "a broken start-up saved a record";
}

// Names each case after its table entry, so a failure report shows the fault instead of an index.
INSTANTIATE_TEST_SUITE_P(AppRun, BrokenStartupRun, ::testing::ValuesIn(brokenStartups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppRun, SaveShowPrintsTheRecordAndSaveResetDeletesIt)
{
    std::filesystem::create_directories(SaveDir());
    EXPECT_EQ(Run({"save", "show", "--save-dir", SaveDir()}), 0);
    EXPECT_EQ(out.str(), "null\n");
    // The explanation goes to standard error, which leaves standard output as valid JSON for a
    // script to parse.
    EXPECT_NE(err.str().find("no saved game"), std::string::npos);
    ASSERT_EQ(Run({"--headless", "--frames", "2", "--save-dir", SaveDir()}), 0); // a new game saves its record
    EXPECT_EQ(Run({"save", "show", "--save-dir", SaveDir()}), 0);
    const auto shown = nlohmann::json::parse(out.str());
    EXPECT_EQ(shown.at("playerMaxHealth"), 100.0);
    // Level -1 means no axe has been bought yet; the first purchase makes it 0.
    EXPECT_EQ(shown.at("axe").at("level"), -1);
    {
        // The block closes this store before the next run opens the same folder. Writing to the
        // store directly puts in a value that save show cannot read as a record.
        Platform::SqliteKeyValueStore store(SaveDir());
        store.SetString("saveKey", "AAEC");
    }
    // An unreadable record is a failure with code 1, unlike an absent one, which prints "null" and
    // returns 0.
    EXPECT_EQ(Run({"save", "show", "--save-dir", SaveDir()}), 1);
    EXPECT_NE(err.str().find("could not be read"), std::string::npos) << err.str();

    EXPECT_EQ(Run({"save", "reset", "--save-dir", SaveDir()}), 0);
    // Looks in the store itself, since save show could not tell a deleted key from other ways of
    // having no record.
    Platform::SqliteKeyValueStore store(SaveDir());
    EXPECT_FALSE(store.HasKey("saveKey"));
}

} // namespace
