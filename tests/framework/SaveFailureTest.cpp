/*
 * Covers the two kinds of storage trouble the player has to hear about: writes that fail while the
 * game runs, and a store that had to be rebuilt before it started. Failing writes are produced by
 * wrapping the fixture's store and registering the wrapper as the service before the first frame;
 * a rebuilt store is simulated by setting its open result, also before that frame. The tests then
 * follow the same three outputs: warnings in the log, the ScreenNotice objects in the scene, and,
 * for failing writes, the unsaved-changes reason held by RunControl. That reason and the notice
 * have to disappear once a save succeeds.
 */
#include "framework/FrameworkScene.h"

#include "framework/Bootstrap.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/ScreenNotice.h"
#include "framework/StartupError.h"
#include "platform/core/Log.h"
#include "platform/run/RunControl.h"
#include "platform/services/FailingKeyValueStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Ostrel::Testing {
namespace {

// Looks at root objects alone, so a notice placed on a child would not be counted, and takes at
// most one per root. The pointers belong to the scene and go stale when a notice is destroyed,
// which is why the tests collect them again after running frames.
std::vector<const ScreenNotice*> Notices(Platform::Scene& scene)
{
    std::vector<const ScreenNotice*> found;
    for (const auto& root : scene.roots())
        if (const auto* notice = root->GetComponent<ScreenNotice>()) found.push_back(notice);
    return found;
}

struct FailureCase {
    const char* name;
    Platform::StorageFailure cause;
    // Serves twice: it must equal RunControl's reason exactly, and it is built into the full
    // sentence expected on screen.
    const char* reason; // what the player reads
};

class SaveFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailure, IsToldWhileItLastsRetriedAtEverySaveAndGoneOnceASaveWorks)
{
    FrameworkScene fixture;
    Platform::FailingKeyValueStore failing(fixture.store());
    fixture.engine().services().Set<Platform::KeyValueStore>(failing);
    fixture.Frames(1);
    ASSERT_FALSE(StartupFailure::Current()) << *StartupFailure::Current();
    PlayerData& record = Bootstrap::PlayerDataRecord();
    // One good save comes first, so that there is a stored value to prove that later failed writes
    // leave the old one intact.
    Bootstrap::SaveGame();
    const auto savedBefore = fixture.store().GetString("saveKey");
    ASSERT_TRUE(savedBefore);
    auto& control = fixture.engine().services().Get<Platform::RunControl>();

    failing.FailWrites(GetParam().cause);
    Platform::ScopedLogCapture log;
    record.day = 7;
    // The caller goes on as if the save had worked.
    EXPECT_NO_THROW(Bootstrap::SaveGame());
    record.day = 8;
    EXPECT_NO_THROW(Bootstrap::SaveGame());
    fixture.Frames(1);
    // Two saves, with day 7 and then day 8, give two failed writes but a single warning, because
    // the failure was still the same one at the second save.
    EXPECT_EQ(failing.FailedWrites(), 2u) << "every save tries again";
    EXPECT_EQ(fixture.store().GetString("saveKey"), savedBefore) << "a failed write changes nothing";
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 1) << "one line per failure, not per save:\n" << log.Text();
    ASSERT_TRUE(control.unsavedChanges());
    EXPECT_EQ(*control.unsavedChanges(), GetParam().reason);

    const std::string expected = "Your progress cannot be saved: " + std::string(GetParam().reason) + ". The game keeps trying.";
    auto notices = Notices(fixture.scene());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front()->message, expected);
    // That is 1200 frames. The notice about an unreadable save is gone after about 420, so this
    // one must be tied to the failure and not to a timer.
    fixture.Frames(60 * 20);
    ASSERT_EQ(Notices(fixture.scene()).size(), 1u) << "the notice stays while saves fail";

    failing.Heal();
    record.day = 9;
    Bootstrap::SaveGame();
    fixture.Frames(1);
    EXPECT_TRUE(Notices(fixture.scene()).empty());
    EXPECT_FALSE(control.unsavedChanges());
    // Decoding what reached the inner store shows that the latest value, 9, was written, and not
    // one of the values from the failed attempts.
    PlayerData stored;
    SaveExtension::Decode(*fixture.store().GetString("saveKey"), stored);
    EXPECT_EQ(stored.day, 9);
}

INSTANTIATE_TEST_SUITE_P(Persistence, SaveFailure,
                         ::testing::Values(FailureCase{"DiskFull", Platform::StorageFailure::Full, "the disk is full"},
                                           FailureCase{"ReadOnly", Platform::StorageFailure::ReadOnly,
                                                       "the save folder does not accept changes"},
                                           FailureCase{"Busy", Platform::StorageFailure::Busy,
                                                       "another program is holding the save file"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cause changes from Busy to Full with no good save between them. The count of one shows that
// the old notice does not stay beside the new one, and the text shows which of the two is left.
TEST(Persistence, ANewCauseOfFailureReplacesTheNotice)
{
    FrameworkScene fixture;
    Platform::FailingKeyValueStore failing(fixture.store());
    fixture.engine().services().Set<Platform::KeyValueStore>(failing);
    fixture.Frames(1);
    failing.FailWrites(Platform::StorageFailure::Busy);
    Bootstrap::SaveGame();
    fixture.Frames(1);
    failing.FailWrites(Platform::StorageFailure::Full);
    Bootstrap::SaveGame();
    fixture.Frames(1);
    const auto notices = Notices(fixture.scene());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices.front()->message.find("the disk is full"), std::string::npos) << notices.front()->message;
}

TEST(Persistence, AFailureToldBeforeANewGameReloadedTheSceneEndsWithItsFirstGoodSave)
{
    FrameworkScene fixture;
    Platform::FailingKeyValueStore failing(fixture.store());
    fixture.engine().services().Set<Platform::KeyValueStore>(failing);
    fixture.Frames(1);
    failing.FailWrites(Platform::StorageFailure::Full);
    Bootstrap::SaveGame();
    // RunControl comes from the engine's services and is used again after the reload through this
    // same reference. The reason it holds therefore outlasts the scene whose save failed, and a
    // save made by the new scene has to clear it.
    auto& control = fixture.engine().services().Get<Platform::RunControl>();
    ASSERT_TRUE(control.unsavedChanges());

    failing.Heal();
    fixture.Reload();
    fixture.Frames(2);
    Bootstrap::SaveGame();
    EXPECT_FALSE(control.unsavedChanges()) << "the run would end with exit 1 though everything is saved";
}

// A store rebuilt from a damaged file: one log line naming the copy, and the player is told
// whether the saved game came through.
struct DamagedStoreCase {
    const char* name;
    // Decides whether the store holds a saved game before start-up and lists its key as carried
    // over; without it the store is left empty.
    bool savedGameCarried;
    std::string_view notice;
    const char* logged;
};

class DamagedStore : public ::testing::TestWithParam<DamagedStoreCase> {};

TEST_P(DamagedStore, IsLoggedOnceAndThePlayerIsToldWhatCameThrough)
{
    FrameworkScene fixture;
    const std::filesystem::path copy = fixture.dataFolder() / "save.db.corrupt-20261225T023000Z";
    Platform::StoreOpenResult opened;
    opened.recoveredFromCorruption = true;
    opened.corruptCopy = copy;
    opened.reason = "database disk image is malformed";
    if (GetParam().savedGameCarried) {
        PlayerData saved;
        saved.day = 4;
        fixture.store().SetString("saveKey", SaveExtension::Encode(saved));
        opened.carriedKeys = {"saveKey"};
    }
    // Has to be set before the first frame, since start-up is where the result is read and turned
    // into the log line and the notice.
    fixture.store().SetOpenResult(opened);
    Platform::ScopedLogCapture log;
    fixture.Frames(1);

    // Day 4 can come only from the carried record; a fresh one starts at day 0.
    EXPECT_EQ(Bootstrap::PlayerDataRecord().day, GetParam().savedGameCarried ? 4 : 0);
    EXPECT_EQ(log.Count(Platform::LogLevel::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains(copy.string())) << log.Text();
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
    const auto notices = Notices(fixture.scene());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front()->message, GetParam().notice);

    // A new game loads the scene again: the damage was told already.
    fixture.Reload();
    // The open result is still set on the store at this point, so the absence of a notice shows
    // that a second start-up does not report the same damage again.
    fixture.Frames(2);
    EXPECT_TRUE(Notices(fixture.scene()).empty());
}

INSTANTIATE_TEST_SUITE_P(Persistence, DamagedStore,
                         ::testing::Values(DamagedStoreCase{"SavedGameRecovered", true, PlayerDataInstaller::RecoveredNotice,
                                                            "the saved game was recovered"},
                                           DamagedStoreCase{"NothingReadable", false, PlayerDataInstaller::UnreadableNotice,
                                                            "a new game was started"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
