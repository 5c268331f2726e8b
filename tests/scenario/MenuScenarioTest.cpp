/*
 * Each test starts the game as a separate headless process for a set number of seconds, feeds it a
 * timed list of inputs and checks the JSON state it dumps at the end. The save folder lives as
 * long as the fixture, so a later run in the same test begins with what an earlier one stored, and
 * the order of runs matters. One group covers what stops and resumes game time, one test walks
 * through the settings across restarts, and the last group plants stored settings before the
 * start.
 */
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The pause overlay and the settings screen of the real level, driven through the input timeline
// with keys and gamepad buttons only, as a player without a touch screen would.
namespace Ostrel::Testing {
namespace {

// Game times are compared with a tolerance of 2.5 frames, about 0.042 s, since an input takes
// effect on a frame boundary.
constexpr double Frame = 1.0 / 60.0;
// The planted text has to sit under the key the game reads at start, or the case with good values
// would see the defaults.
constexpr const char* SettingsKey = "settingsKey";

class MenuScenario : public ::testing::Test {
protected:
    // Gives a null value when the game exits with an error, so callers assert on that before they
    // index the dump. The exit code is checked with EXPECT because ASSERT cannot be used in a
    // function that returns a value. `output` is filled before the early return and so holds the
    // log of a failed run too.
    nlohmann::json Run(const nlohmann::json& input, double seconds, std::string* output = nullptr)
    {
        const auto dump = folder / "dump.json";
        std::vector<std::string> args{"--headless", "--seconds", std::to_string(seconds), "--save-dir", data(),
                                      "--dump-state", dump.string()};
        // True for null and for an empty array alike: such a run gets no --input argument at all.
        if (!input.empty()) {
            WriteJsonFile(folder / "input.json", input);
            args.insert(args.end(), {"--input", (folder / "input.json").string()});
        }
        const ProcessResult run = RunOstrelProcess(args, folder.Path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (output) *output = run.output;
        if (run.exitCode != 0) return {};
        return ReadJsonFile(dump);
    }

    // The same folder for every run of a test, which is what lets settings survive from one
    // process to the next.
    std::string data() const { return (folder / "data").string(); }

    Platform::Testing::TempFolder folder;
};

// `name` becomes part of the test name, so it must be unique in the table and hold only letters
// and digits.
struct PauseCase {
    const char* name;
    nlohmann::json input;
    double gameSeconds; // the game time a 2 s run ends at
    bool paused;
};

class PauseDevices : public MenuScenario, public ::testing::WithParamInterface<PauseCase> {};

// Without a resume the game time stays at the moment of the pause, 0.5. With a pause at 0.5 and a
// resume at 1.0, a 2 s run gives 0.5 + (2.0 - 1.0) = 1.5. The explicit array() keeps the outer
// list an array, while the inner lists of pairs turn into objects.
const PauseCase PauseCases[] = {
    {"EscapeStopsGameTime", nlohmann::json::array({{{"at", 0.5}, {"key", "Escape"}}}), 0.5, true},
    {"FocusLossStopsGameTime", nlohmann::json::array({{{"at", 0.5}, {"window", "focusLost"}}}), 0.5, true},
    {"StartStopsGameTime", nlohmann::json::array({{{"at", 0.5}, {"gamepadButton", "start"}}}), 0.5, true},
    {"EscapeTwiceResumes",
     nlohmann::json::array({{{"at", 0.5}, {"key", "Escape"}}, {{"at", 1.0}, {"key", "Escape"}}}), 1.5, false},
    {"EnterOnResumeResumes",
     nlohmann::json::array({{{"at", 0.5}, {"key", "Escape"}}, {{"at", 1.0}, {"key", "Return"}}}), 1.5, false},
    {"StartThenBResumes",
     nlohmann::json::array({{{"at", 0.5}, {"gamepadButton", "start"}}, {{"at", 1.0}, {"gamepadButton", "b"}}}), 1.5,
     false},
};

TEST_P(PauseDevices, GameTimeStandsStillWhileTheOverlayShows)
{
    const PauseCase& c = GetParam();
    const auto dump = Run(c.input, 2.0);
    ASSERT_FALSE(dump.is_null());
    EXPECT_NEAR(dump["seconds"].get<double>(), c.gameSeconds, 2.5 * Frame);
    EXPECT_EQ(dump["pause"]["paused"], c.paused);
    // The case that resumes with Return depends on this focus: it presses the key without moving
    // to a button first.
    if (c.paused) {
        EXPECT_EQ(dump["pause"]["focused"], "Resume") << "the overlay shows no focused button";
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, PauseDevices, ::testing::ValuesIn(PauseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuScenario, KeysReachTheSettingsChangeOneAndItSurvivesARestart)
{
    // Pause, down to "Settings", press; down to the music volume, one step left; back to the
    // overlay with Escape.
    const auto input = nlohmann::json::array({
        {{"at", 0.3}, {"key", "Escape"}},
        {{"at", 0.5}, {"key", "Down"}},
        {{"at", 0.7}, {"key", "Return"}},
        {{"at", 0.9}, {"key", "Down"}},
        {{"at", 1.1}, {"key", "Left"}},
    });
    // Ends 0.2 s after the last key, with the settings still open. One step left takes the music
    // volume from its default 0.7 to 0.6; the master volume stays at 1.0, which shows that only
    // the focused row moved.
    const auto inSettings = Run(input, 1.3);
    ASSERT_FALSE(inSettings.is_null());
    EXPECT_EQ(inSettings["state"], "Settings");
    EXPECT_EQ(inSettings["settings"]["focused"], "musicVolume");
    EXPECT_FLOAT_EQ(inSettings["settings"]["musicVolume"].get<float>(), 0.6f);
    EXPECT_FLOAT_EQ(inSettings["settings"]["masterVolume"].get<float>(), 1.0f);
    EXPECT_NEAR(inSettings["seconds"].get<double>(), 0.3, 2.5 * Frame) << "game time ran on under the menus";

    // The whole timeline is replayed in a new process, so Left is pressed a second time before
    // Escape closes the settings.
    auto back = input;
    back.push_back({{"at", 1.3}, {"key", "Escape"}});
    const auto closed = Run(back, 1.6);
    ASSERT_FALSE(closed.is_null());
    EXPECT_EQ(closed["state"], "Game");
    EXPECT_EQ(closed["pause"]["paused"], true) << "closing the settings opened from the overlay returns to it";
    // The second run started from the stored 0.6 and stepped it once more.
    EXPECT_FLOAT_EQ(closed["settings"]["musicVolume"].get<float>(), 0.5f) << "the stored settings were not read back";

    // `save reset` is a new game: the saved game goes, the settings stay.
    const ProcessResult reset = RunOstrelProcess({"save", "reset", "--save-dir", data()}, folder.Path());
    ASSERT_EQ(reset.exitCode, 0) << reset.output;
    // No input this time, so the 0.5 can only come from the store.
    const auto restarted = Run(nlohmann::json::array(), 0.1);
    ASSERT_FALSE(restarted.is_null());
    EXPECT_FLOAT_EQ(restarted["settings"]["musicVolume"].get<float>(), 0.5f);
}

// The three values are what the game should end up with, not what was stored.
struct StoredSettingsCase {
    const char* name;
    const char* stored;
    float masterVolume;
    float musicVolume;
    int frameCap;
    const char* logged; // in the one log line; empty: no line
};

class StoredSettings : public MenuScenario, public ::testing::WithParamInterface<StoredSettingsCase> {};

// In the second case 7 is out of range and 45 is not an allowed cap, so these two become 1.0 and
// 60 while the valid 0.3 stays. Both complaints are joined by a semicolon in a single line.
const StoredSettingsCase StoredCases[] = {
    {"GoodValuesAreKept", R"({"masterVolume": 0.5, "musicVolume": 0.3, "frameCap": 120})", 0.5f, 0.3f, 120, ""},
    {"BadValuesFallBackAlone", R"({"masterVolume": 7, "musicVolume": 0.3, "frameCap": 45})", 1.0f, 0.3f, 60,
     "field \"masterVolume\": expected a number from 0 to 1; field \"frameCap\": expected one of 30, 60, 120, 0"},
    {"TextThatIsNotJsonGivesTheDefaults", "{not json", 1.0f, 0.7f, 60, "not a JSON object"},
};

TEST_P(StoredSettings, AreReadAtStartWithOneLineForBadValues)
{
    const StoredSettingsCase& c = GetParam();
    // The store is a temporary, destroyed at the end of this statement, before the game process
    // opens the same folder.
    Platform::SqliteKeyValueStore(folder / "data").SetString(SettingsKey, c.stored);
    std::string output;
    const auto dump = Run(nlohmann::json::array(), 0.1, &output);
    ASSERT_FALSE(dump.is_null());
    EXPECT_FLOAT_EQ(dump["settings"]["masterVolume"].get<float>(), c.masterVolume);
    EXPECT_FLOAT_EQ(dump["settings"]["musicVolume"].get<float>(), c.musicVolume);
    EXPECT_EQ(dump["settings"]["frameCap"], c.frameCap);
    const std::string needle = "settings: the stored";
    const auto first = output.find(needle);
    if (*c.logged == '\0') {
        EXPECT_EQ(first, std::string::npos) << output;
    } else {
        ASSERT_NE(first, std::string::npos) << output;
        // Searching again from one past the first hit finds a second line if there is one.
        EXPECT_EQ(output.find(needle, first + 1), std::string::npos) << "more than one line: " << output;
        EXPECT_NE(output.find(c.logged), std::string::npos) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, StoredSettings, ::testing::ValuesIn(StoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
