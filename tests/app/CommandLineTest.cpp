/*
 * Checks how argument lists become Options or a UsageError, without starting the game.
 * ParseCommandLine returns one of the two in a variant: the table of bad lines expects the error
 * and part of its message, and the plain tests expect Options and compare the fields. Nothing is
 * shared between the tests, and the file names used are just text, as parsing is all that is
 * called.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <variant>

using namespace Ostrel::App;

namespace {

struct BadLine {
    // Used as the test's name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    std::vector<std::string> args;
    const char* message; // part of the one-line complaint
};

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

// Run once per table entry. The ASSERT has to come before std::get, which throws when the variant
// holds Options instead.
TEST_P(BadCommandLines, AreRefusedWithAMessageThatSaysWhy)
{
    auto parsed = ParseCommandLine(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    const std::string& message = std::get<UsageError>(parsed).message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// Grouped by rule: bad values, options that exclude or need each other, and the save commands.
// Limits are probed from just outside where that matters: the seed 18446744073709551616 is 2 to
// the power 64, one more than a 64-bit unsigned number can hold, and 0 is the nearest whole number
// below the least frame count. "inf" is there because common number parsers accept it. In "save
// load --save-dir d" the option must not be taken for the record file. Add a line here for each
// new refusal.
const BadLine badLines[] = {
    {"unknownOption", {"--fly"}, "unknown option '--fly'"},
    {"strayWord", {"play"}, "unknown option 'play'"},
    {"framesMissing", {"--headless", "--frames"}, "--frames needs"},
    {"framesZero", {"--headless", "--frames", "0"}, "at least 1"},
    {"framesNegative", {"--headless", "--frames", "-3"}, "not '-3'"},
    {"framesFraction", {"--headless", "--frames", "2.5"}, "not '2.5'"},
    {"secondsWord", {"--headless", "--seconds", "soon"}, "--seconds needs a number above 0"},
    {"secondsZero", {"--headless", "--seconds", "0"}, "above 0"},
    {"secondsInfinite", {"--headless", "--seconds", "inf"}, "not 'inf'"},
    {"framesAndSeconds", {"--headless", "--frames", "3", "--seconds", "2"}, "cannot be used together"},
    {"seedNegative", {"--seed", "-1"}, "--seed needs a whole number"},
    {"seedTooBig", {"--seed", "18446744073709551616"}, "--seed needs"},
    {"sizeNoX", {"--size", "1280"}, "--size needs WIDTHxHEIGHT"},
    {"sizeZero", {"--size", "0x720"}, "not '0x720'"},
    {"sizeHuge", {"--size", "99999x720"}, "from 1 to 16384"},
    {"sizeWords", {"--size", "widexhigh"}, "--size needs"},
    {"sizeSigned", {"--size", "+640x480"}, "--size needs"},
    {"screenshotHeadless", {"--headless", "--screenshot", "a.png"}, "cannot be used with --headless"},
    {"atWithoutScreenshot", {"--at", "1"}, "--at only goes with --screenshot"},
    {"atNegative", {"--screenshot", "a.png", "--at", "-1"}, "--at needs"},
    {"emptySaveDir", {"--save-dir", ""}, "--save-dir needs a folder"},
    {"saveWithoutCommand", {"save"}, "save needs a command"},
    {"saveUnknown", {"save", "wipe"}, "unknown save command 'wipe'"},
    {"saveExtra", {"save", "show", "--headless"}, "takes only --save-dir"},
    {"saveLate", {"--headless", "save", "show"}, "save must come first"},
    {"saveLoadWithoutFile", {"save", "load"}, "save load needs the record file"},
    {"saveLoadFolderInsteadOfFile", {"save", "load", "--save-dir", "d"}, "save load needs the record file"},
    {"saveLoadTwoFiles", {"save", "load", "a.json", "b.json"}, "takes only --save-dir, not 'b.json'"},
    {"soundInAWindow", {"--sound"}, "--sound is for --headless runs"},
    {"soundAndMute", {"--headless", "--sound", "--mute"}, "cannot be used together"},
    {"autopilotDaysZero", {"--headless", "--autopilot-days", "0"}, "--autopilot-days needs a whole number"},
    {"autopilotDaysWithInput", {"--autopilot-days", "3", "--input", "a.json"}, "cannot be used with --input"},
    {"screenshotsEveryWithoutFolder", {"--screenshot-every", "5"}, "needs a folder"},
    {"screenshotsEveryHeadless", {"--headless", "--screenshot-every", "5", "shots"}, "cannot be used with --headless"},
};

// Turns each entry into a test of its own, so one wrong message does not hide the others.
INSTANTIATE_TEST_SUITE_P(CommandLine, BadCommandLines, ::testing::ValuesIn(badLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, EveryOptionOfAHeadlessRunIsRead)
{
    // Every value differs from the default, so an option that was read but not stored would show.
    // --sound is accepted here because --headless is present.
    auto parsed = ParseCommandLine({"--headless", "--frames", "120", "--input", "in.json", "--seed", "42", "--save-dir",
                                    "/tmp/s", "--dump-state", "out.json", "--size", "800x600", "--scene", "a.json",
                                    "--sound"});
    // The text after << is evaluated only when the check fails, and then the variant does hold a
    // UsageError, so this std::get does not throw on success.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << std::get<UsageError>(parsed).message;
    const Options& o = std::get<Options>(parsed);
    // No command word was given, so the line means playing.
    EXPECT_EQ(o.command, Options::Command::Play);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.input, std::filesystem::path("in.json"));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.saveDir, "/tmp/s");
    EXPECT_EQ(o.dumpState, std::filesystem::path("out.json"));
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.scene, std::filesystem::path("a.json"));
    EXPECT_TRUE(o.sound);
}

TEST(CommandLine, DefaultsAndTheOtherCommands)
{
    // With no arguments std::get must find Options; it would throw and fail the test if an empty
    // line were refused.
    const Options plain = std::get<Options>(ParseCommandLine({}));
    EXPECT_FALSE(plain.headless);
    EXPECT_EQ(plain.width, 1280);
    EXPECT_EQ(plain.height, 720);
    // The seed is optional and stays empty, so the game can tell "no seed given" from a seed of 0.
    EXPECT_FALSE(plain.seed);

    // --at is allowed because --screenshot is there, and --seconds works without --headless as
    // well.
    const Options shot = std::get<Options>(ParseCommandLine({"--screenshot", "s.png", "--at", "1.5", "--seconds", "3"}));
    EXPECT_EQ(shot.screenshot, std::filesystem::path("s.png"));
    EXPECT_DOUBLE_EQ(shot.screenshotAt, 1.5);
    // seconds is an optional too; the dereference relies on the option having been given.
    EXPECT_DOUBLE_EQ(*shot.seconds, 3.0);

    EXPECT_EQ(std::get<Options>(ParseCommandLine({"--help"})).command, Options::Command::Help);
    EXPECT_EQ(std::get<Options>(ParseCommandLine({"--version"})).command, Options::Command::Version);
    const Options reset = std::get<Options>(ParseCommandLine({"save", "reset", "--save-dir", "d"}));
    EXPECT_EQ(reset.command, Options::Command::SaveReset);
    EXPECT_EQ(reset.saveDir, "d");
    // The record file follows "save load" directly, and the folder option may come after it.
    const Options load = std::get<Options>(ParseCommandLine({"save", "load", "rich.json", "--save-dir", "d"}));
    EXPECT_EQ(load.command, Options::Command::SaveLoad);
    EXPECT_EQ(load.recordFile, std::filesystem::path("rich.json"));
    EXPECT_EQ(load.saveDir, "d");
}

} // namespace
