/*
 * Feeds start-up stored values that cannot be used and checks that the game still starts, with a
 * fresh record. Bad input comes in two kinds: text or bytes that do not decode, and records that
 * decode but hold impossible numbers. In both cases the original text must end up in a copy in the
 * data folder, one warning must be logged and a ScreenNotice must appear. The bad value has to be
 * stored before the first frame, since loading happens there. The same undecodable texts are also
 * given to the command-line formatter, which must throw an explanation.
 */
#include "data/RecordSamples.h"
#include "framework/FrameworkScene.h"

#include "framework/Bootstrap.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "framework/SavedRecord.h"
#include "framework/ScreenNotice.h"
#include "framework/StartupError.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

// A full record whose spawnDays is replaced by three equal, recognisable numbers, so that a test
// can find that list again inside the serialized bytes.
std::string ValidBytes()
{
    auto record = FullRecord();
    record->spawnDays = std::vector<int>{0x01020304, 0x01020304, 0x01020304};
    return Platform::BinarySerializer::Serialize(*record);
}

// A stored value the game cannot read, and how it was made.
struct BadSave {
    const char* name;
    std::function<std::string()> text;
    const char* reason; // part of the explanation
};

const BadSave badSaves[] = {
    {"NotBase64", [] { return std::string("this is not a saved game!"); }, "not valid Base64"},
    {"BadPadding", [] { return std::string("QUJD=A=="); }, "not valid Base64"},
    {"Base64OfRandomBytes",
     [] {
         // The fixed seed produces the same 300 bytes on each run, so a failure can be repeated.
         std::mt19937 engine(7);
         std::string bytes(300, '\0');
         for (char& byte : bytes) byte = static_cast<char>(engine());
         bytes[0] = 1; // even with a plausible first byte
         return Platform::Base64::Encode(bytes);
     },
     "does not read back"},
    {"TruncatedRecord",
     [] {
         // The first half is a correct beginning, so reading starts well and then runs out of
         // bytes.
         const std::string bytes = ValidBytes();
         return Platform::Base64::Encode(bytes.substr(0, bytes.size() / 2));
     },
     "does not read back"},
    {"HugeListLength",
     [] {
         std::string bytes = ValidBytes();
         // spawnDays: a size of 3 followed by the three marker values; claim 2^60 elements instead.
         std::string marker(8 + 12, '\0');
         // The search pattern is 20 bytes long: 8 for the element count and 3 times 4 for the
         // values, copied in the machine's own byte order. Including the values keeps the search
         // from stopping at some other count of 3 in the record.
         const std::uint64_t three = 3;
         std::memcpy(marker.data(), &three, 8);
         for (int i = 0; i < 3; ++i) {
             const std::int32_t value = 0x01020304;
             std::memcpy(marker.data() + 8 + 4 * i, &value, 4);
         }
         const std::size_t at = bytes.find(marker);
         // Without this check a change in the byte layout would go unnoticed here, and the write
         // below would use an invalid position.
         if (at == std::string::npos) throw std::logic_error("spawnDays not found in the record's bytes");
         // 2^60 is the 1152921504606846976 expected in the message. Just the count is overwritten
         // and the three values stay, so the claim is far larger than the data behind it; as
         // 4-byte numbers it would need 2^62 bytes.
         const std::uint64_t huge = std::uint64_t{1} << 60;
         std::memcpy(bytes.data() + at, &huge, 8);
         return Platform::Base64::Encode(bytes);
     },
     "declares 1152921504606846976 elements"},
    {"NewerVersion",
     [] {
         std::string bytes = ValidBytes();
         // The record's class version follows the byte-order mark.
         const std::uint32_t newer = 99;
         // Offset 1 skips the single byte-order byte, so the version occupies bytes 1 to 4 and the
         // rest of the record stays intact.
         std::memcpy(bytes.data() + 1, &newer, 4);
         return Platform::Base64::Encode(bytes);
     },
     "PlayerData was saved with version 99"},
};

// Binary mode keeps line endings as they are, which an exact comparison needs. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Searches the folder itself and not its subfolders, in no guaranteed order. A missing folder
// makes the iterator throw.
std::vector<std::filesystem::path> Copies(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("save-unreadable-")) found.push_back(entry.path());
    return found;
}

class UnreadableSave : public ::testing::TestWithParam<BadSave> {};

TEST_P(UnreadableSave, StartsAFreshGameKeepsACopyAndTellsThePlayer)
{
    const std::string bad = GetParam().text();
    FrameworkScene fixture;
    fixture.store().SetString("saveKey", bad);
    // Counted after the test has stored the bad value, so that this write is not mistaken for one
    // made by start-up.
    const std::size_t writesBefore = fixture.store().WriteCount();
    Platform::ScopedLogCapture log;
    fixture.Frames(1);

    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
    const PlayerData& record = Bootstrap::PlayerDataRecord();
    EXPECT_EQ(record.playerMaxHealth, 100.0f);
    EXPECT_FALSE(record.axe);
    EXPECT_FALSE(record.level);

    const auto copies = Copies(fixture.dataFolder());
    ASSERT_EQ(copies.size(), 1u);
    // The copy holds the stored text exactly as it was, still encoded, and not the decoded bytes.
    EXPECT_EQ(ReadFile(copies.front()), bad);
    EXPECT_EQ(copies.front(), fixture.Get<PlayerDataInstaller>("/Bootstrap/Player Data").unreadableCopy());
    // One line, naming the copy; nothing written to the store yet.
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(copies.front().string())) << log.Text();
    EXPECT_EQ(fixture.store().WriteCount(), writesBefore);
    EXPECT_EQ(*fixture.store().GetString("saveKey"), bad);

    auto* notice = fixture.scene().FindObjectOfType<ScreenNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message, "Your saved game could not be read. A copy was kept and a new game was started.");

    // The next save replaces the bad value with the new game.
    Bootstrap::SaveGame();
    // Format throws for a value it cannot read, so getting through shows that a readable record
    // has taken the bad one's place.
    EXPECT_NO_THROW(SavedRecord::Format(*fixture.store().GetString("saveKey")));
}

TEST_P(UnreadableSave, SaveShowExplainsInsteadOfPrinting)
{
    // Caught by hand because the message is examined too: a fixed opening for the player, then the
    // reason for this case. An exception of another type is not caught here and fails the test.
    try {
        FormatSavedRecord(GetParam().text());
        FAIL() << "an unreadable save was formatted";
    } catch (const UnreadableSaveError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("Your saved game could not be read: ")) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Persistence, UnreadableSave, ::testing::ValuesIn(badSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// A record that reads back but holds a value no game can play with (tampered, or damaged in a way
// the bytes do not show) is refused the same way, naming the field.
struct UnusableValue {
    const char* name;
    std::function<void(PlayerData&)> spoil;
    // Words the log line must contain, with the path to the value, including the list index where
    // there is one.
    const char* field;
};

class UnusableSave : public ::testing::TestWithParam<UnusableValue> {};

TEST_P(UnusableSave, IsRefusedAtLoadLikeAnUnreadableOne)
{
    auto record = FullRecord();
    GetParam().spoil(*record);
    // Encoding accepts the spoilt record without complaint; the values are checked when the game
    // loads it.
    const std::string stored = SaveExtension::Encode(*record);
    FrameworkScene fixture;
    fixture.store().SetString("saveKey", stored);
    Platform::ScopedLogCapture log;
    fixture.Frames(1);

    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
    // The full record has a level, so an empty one shows that nothing of the refused record was
    // kept.
    EXPECT_FALSE(Bootstrap::PlayerDataRecord().level) << "a fresh record";
    const auto copies = Copies(fixture.dataFolder());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies.front()), stored);
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains(GetParam().field)) << log.Text();
    ASSERT_NE(fixture.scene().FindObjectOfType<ScreenNotice>(), nullptr);
}

// The limits differ by field: an upgrade level may go down to -1, so -2 is the first value
// refused, while a resource count must not be below 0. NaN and infinity are covered separately,
// and the position case reaches a value deep inside a list.
INSTANTIATE_TEST_SUITE_P(
    Persistence, UnusableSave,
    ::testing::ValuesIn(std::vector<UnusableValue>{
        {"NanSpeed", [](PlayerData& r) { r.playerSpeed = std::numeric_limits<float>::quiet_NaN(); }, "playerSpeed is not a finite"},
        {"NegativeHealth", [](PlayerData& r) { r.playerMaxHealth = -5.0f; }, "playerMaxHealth is negative"},
        {"InfiniteWood", [](PlayerData& r) { r.woods->count = std::numeric_limits<float>::infinity(); }, "woods.count"},
        {"NegativeFenceCount", [](PlayerData& r) { r.level->fencesDictionary[0].sendedResources = -3; },
         "level.fencesDictionary[0].sendedResources is below 0"},
        {"UpgradeBelowNone", [](PlayerData& r) { r.armor->level = -2; }, "armor.level is below -1"},
        {"NanPosition", [](PlayerData& r) { r.level->stonesResources[2].pos.y = std::numeric_limits<float>::quiet_NaN(); },
         "level.stonesResources[2].pos"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Persistence, TheNoticeGoesAwayAfterAFewSeconds)
{
    FrameworkScene fixture;
    fixture.store().SetString("saveKey", "garbage");
    fixture.Frames(1);
    ASSERT_NE(fixture.scene().FindObjectOfType<ScreenNotice>(), nullptr);
    // The notice is still there after 181 frames and gone after 421, which at 60 frames a second
    // puts its lifetime between about 3 and 7 seconds. The test leaves the exact length open.
    fixture.Frames(60 * 3);
    EXPECT_NE(fixture.scene().FindObjectOfType<ScreenNotice>(), nullptr);
    fixture.Frames(60 * 4);
    EXPECT_EQ(fixture.scene().FindObjectOfType<ScreenNotice>(), nullptr);
}

} // namespace
} // namespace Ostrel::Testing
