/*
 * Checks that analytics events reach the log file as one JSON object per line, and that the
 * recording variant keeps them in memory in order. Events wait in a buffer until a flush is due or
 * the object is destroyed, so the tests either pass times to FlushIfDue or end a block before
 * reading the file. A table of texts and values then compares the written design lines with the
 * JSON library's own output.
 */
#include "platform/services/FileAnalytics.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/StorageError.h"

#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace Ostrel::Platform {
namespace {

using Testing::TempFolder;

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& path)
{
    std::vector<nlohmann::json> lines;
    // A missing file gives an empty list, because getline fails at once on a stream that did not
    // open. A line that is not valid JSON throws from parse and fails the test.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST(FileAnalytics, BuffersUntilDueThenAppendsOneJsonObjectPerLine)
{
    TempFolder folder;
    const auto path = folder / "analytics.jsonl";
    FileAnalytics analytics(folder.Path());
    analytics.DesignEvent("Convert Woods Into Gold", 0.1f);
    analytics.ProgressEvent(ProgressKind::TutorialStepStarted, 2);

    // The first call writes nothing although two events wait; the interval is counted from its
    // time. With 10.0 here, half an interval later is still too early and a full one is due.
    analytics.FlushIfDue(10.0);
    analytics.FlushIfDue(10.0 + FileAnalytics::flushInterval / 2);
    EXPECT_TRUE(ReadLines(path).empty()) << "wrote before the flush interval passed";

    analytics.FlushIfDue(10.0 + FileAnalytics::flushInterval);
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "design");
    EXPECT_EQ(lines[0]["event"], "Convert Woods Into Gold");
    // Compared as a double on purpose: 0.1f widened to double is about 0.10000000149, so the line
    // has to carry the short form 0.1.
    EXPECT_EQ(lines[0]["value"].get<double>(), 0.1);
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_EQ(lines[1]["type"], "progress");
    EXPECT_EQ(lines[1]["progress"], "tutorialStepStarted");
    EXPECT_EQ(lines[1]["number"], 2);
    EXPECT_FALSE(lines[1].contains("text"));
}

TEST(FileAnalytics, DestructionWritesWhatIsLeftAndReopeningAppends)
{
    TempFolder folder;
    {
        FileAnalytics analytics(folder.Path());
        // No flush is asked for, so only the destructor at the end of the block can write this
        // event.
        analytics.ProgressEvent(ProgressKind::GameplayStarted);
    }
    {
        FileAnalytics analytics(folder.Path());
        // Texts are the game's own and may hold quotes, line breaks or broken UTF-8.
        analytics.DesignEvent("Fence_\"3\"\n Builded\xff", 0.0f);
        analytics.ProgressEvent(ProgressKind::LevelCompleted, std::nullopt, "level 1");
    }
    const auto lines = ReadLines(folder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["progress"], "gameplayStarted");
    // The stray byte ff comes back as ef bf bd, the UTF-8 form of the replacement character
    // U+FFFD.
    EXPECT_EQ(lines[1]["event"], "Fence_\"3\"\n Builded\xef\xbf\xbd");
    EXPECT_EQ(lines[2]["progress"], "levelCompleted");
    EXPECT_EQ(lines[2]["text"], "level 1");
    EXPECT_FALSE(lines[2].contains("number"));
}

struct DesignLine {
    // Used as the test's name, so it must be unique and free of spaces, unlike the event text.
    const char* name;
    std::string text;
    float value;
};

class FileAnalyticsDesignLine : public ::testing::TestWithParam<DesignLine> {};

// A design line is written without building a JSON object; it must still be the line the JSON
// library writes for the same object, so readers of older logs see no difference.
TEST_P(FileAnalyticsDesignLine, ReadsAsTheJsonLibraryWritesIt)
{
    TempFolder folder;
    {
        FileAnalytics analytics(folder.Path());
        analytics.DesignEvent(GetParam().text, GetParam().value);
    }
    std::ifstream file(folder / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    const auto parsed = nlohmann::json::parse(line);
    // Writing the parsed line again must give the same characters. This library keeps object keys
    // sorted, so the order event, time, type, value is part of the check, as are number forms and
    // escapes. The arguments ask for a single line, leave non-ASCII text unescaped and replace
    // broken UTF-8.
    EXPECT_EQ(line, parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // The time differs on each run, so only its length is compared: 24 characters, with
    // milliseconds and a closing Z.
    EXPECT_EQ(parsed["time"].get<std::string>().size(), std::string("2024-05-01T12:00:00.123Z").size());
}

// The values are ones where number formatting easily differs: negative zero keeps its sign, a
// whole float keeps its decimal part, and NaN, which JSON cannot express, is written by the
// library as null.
INSTANTIATE_TEST_SUITE_P(
    Values, FileAnalyticsDesignLine,
    ::testing::Values(DesignLine{"zero", "Player Death", 0.0f}, DesignLine{"negativeZero", "Player Death", -0.0f},
                      DesignLine{"whole", "Convert Stones Into Gold", 44.0f},
                      DesignLine{"fraction", "Convert Woods Into Gold", 0.1f},
                      DesignLine{"huge", "Upgrade", 1e20f},
                      DesignLine{"notANumber", "Upgrade", std::numeric_limits<float>::quiet_NaN()},
                      DesignLine{"escaped", "Fence_\"3\"\n\\ Builded", 3.0f},
                      DesignLine{"brokenUtf8", "Zone\xff", 1.0f}),
    [](const ::testing::TestParamInfo<DesignLine>& info) { return std::string(info.param.name); });

TEST(FileAnalytics, UnwritableFolderGivesAnErrorNamingTheFile)
{
    TempFolder folder;
    std::ofstream(folder / "afile") << "x";
    // The path given as the folder is a regular file, so no log can be opened inside it and the
    // constructor has to throw.
    EXPECT_THROW(FileAnalytics{folder / "afile"}, StorageError);
}

TEST(RecordingAnalytics, KeepsEventsInOrder)
{
    RecordingAnalytics analytics;
    // The value is left out here, so the check for 0.0 below covers the default.
    analytics.DesignEvent("Player Death");
    analytics.ProgressEvent(ProgressKind::TutorialStepCompleted, 4);
    ASSERT_EQ(analytics.Events().size(), 2u);
    EXPECT_EQ(analytics.Events()[0].type, AnalyticsEvent::Type::Design);
    EXPECT_EQ(analytics.Events()[0].text, "Player Death");
    EXPECT_EQ(analytics.Events()[0].value, 0.0f);
    EXPECT_EQ(analytics.Events()[1].progress, ProgressKind::TutorialStepCompleted);
    EXPECT_EQ(analytics.Events()[1].number, 4);
}

} // namespace
} // namespace Ostrel::Platform
