/*
 * Tests the replay option from both sides. One test records a windowed child process and plays the
 * recording back in a headless one, then compares the two state dumps. The parameterised test
 * writes malformed recordings to a temporary folder and runs the program inside the test process,
 * so that its exit code and error text can be checked.
 */
#include "app/App.h"
#include "platform/services/TempFolder.h"
#include "scenario/OstrelProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Ostrel::Testing {
namespace {

// A scripted game in a window, recorded, and played again headless: the same state at the end.
TEST(Replay, AGameRecordedInAWindowPlaysBackToTheSameState)
{
    if (const std::string reason = WindowSkipReason(); !reason.empty()) GTEST_SKIP() << reason;
    Platform::Testing::TempFolder folder;
    // Walk, a key held, a tap on the screen, the stick: device input and scripted input both.
    WriteJsonFile(folder / "input.json", nlohmann::json::array({
                                             {{"at", 0.2}, {"walkTo", {-2.0, -8.0}}},
                                             {{"at", 2.5}, {"key", "D"}, {"hold", 0.8}},
                                             {{"at", 3.5}, {"tap", {640, 360}}, {"hold", 0.2}},
                                             {{"at", 4.0}, {"joystick", {0.5, 0.5}}},
                                             {{"at", 5.0}, {"joystick", {0.0, 0.0}}},
                                         }));
    const ProcessResult recorded = RunOstrelInWindow(
        {"--seconds", "6", "--seed", "5", "--input", (folder / "input.json").string(), "--record", (folder / "game.json").string(),
         "--save-dir", (folder / "window").string(), "--dump-state", (folder / "window.json").string()},
        folder.Path());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    // Neither the seed nor the input timeline is passed here, so both have to come from the
    // recording.
    const ProcessResult replayed = RunOstrelProcess(
        {"--headless", "--replay", (folder / "game.json").string(), "--dump-state", (folder / "replay.json").string()}, folder.Path());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    const nlohmann::json window = ReadJsonFile(folder / "window.json");
    // Two runs that stopped almost at once could agree trivially, so the recording must hold a
    // real number of frames.
    EXPECT_GT(window["frames"].get<int>(), 10);
    // Both dumps are parsed and printed again with one-space indentation, which evens out layout
    // and lets a failure show the lines that differ.
    EXPECT_EQ(window.dump(1), ReadJsonFile(folder / "replay.json").dump(1));
}

// A replay file that does not fit stops the run before the first frame, naming the file and entry.
struct BadReplay {
    const char* name;
    const char* text;
    // A fragment that must occur in the error text, not the whole message.
    const char* mentions;
};

// Each entry breaks one thing. The one cut between frames is still valid JSON, so only its
// frameCount of 3 against a single stored frame gives it away.
const BadReplay badReplays[] = {
    {"LaterVersion", R"({"ostrelReplay": 2, "seed": 1, "screen": [64, 64], "savedGame": null, "frames": [], "frameCount": 0})",
     "ostrelReplay: version 2"},
    {"CutShortInsideAFrame", R"({"ostrelReplay": 1, "seed": 1, "screen": [64, 64], "savedGame": null, "frames": [{"dt": 0.1)",
     "not a complete replay"},
    {"CutShortBetweenFrames", R"({"ostrelReplay": 1, "seed": 1, "screen": [64, 64], "savedGame": null, "frames": [{"dt": 0.1}], "frameCount": 3})",
     "frameCount: says 3 frames, the file holds 1"},
    {"UnknownInput",
     R"({"ostrelReplay": 1, "seed": 1, "screen": [64, 64], "savedGame": null, "frames": [{"dt": 0.1, "input": [{"swipe": [1, 2]}]}], "frameCount": 1})",
     "frames[0].input[0]: unknown input"},
    {"StepOutOfRange", R"({"ostrelReplay": 1, "seed": 1, "screen": [64, 64], "savedGame": null, "frames": [{"dt": -1}], "frameCount": 1})",
     "frames[0].dt"},
};

class BadReplayFile : public ::testing::TestWithParam<BadReplay> {};

TEST_P(BadReplayFile, StopsWithOneNamingTheFileAndEntry)
{
    Platform::Testing::TempFolder folder;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the run opens it.
    std::ofstream(folder / "bad.json") << GetParam().text;
    std::ostringstream out, err;
    const int code = App::RunOstrel({"--headless", "--replay", (folder / "bad.json").string(), "--save-dir", (folder / "data").string()},
                                    out, err);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.str().find("bad.json"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(GetParam().mentions), std::string::npos) << err.str();
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Replay, BadReplayFile, ::testing::ValuesIn(badReplays),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
