#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/StorageError.h"

#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace Ostrel::Platform {
namespace {

using Testing::TempFolder;

// About the size of a real save, so a kill has a fair chance to land inside a write.
std::string NumberedValue(std::uint64_t number)
{
    std::string value = std::to_string(number) + ":";
    value.resize(4096, static_cast<char>('a' + number % 26));
    return value;
}

std::uint64_t NumberOf(const std::string& value)
{
    return std::stoull(value.substr(0, value.find(':')));
}

void OverwriteFile(const std::filesystem::path& path, std::size_t from, std::size_t length)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file) << path;
    file.seekp(static_cast<std::streamoff>(from));
    std::mt19937 engine(11);
    for (std::size_t i = 0; i < length; ++i) {
        file.put(static_cast<char>(engine()));
    }
}

TEST(SqliteKeyValueStore, ValuesSurviveReopening)
{
    TempFolder folder;
    {
        SqliteKeyValueStore store(folder.Path());
        EXPECT_FALSE(store.OpenResult().recoveredFromCorruption);
        EXPECT_EQ(store.FilePath(), folder / "save.db");
        store.SetString("saveKey", "kept");
    }
    SqliteKeyValueStore reopened(folder.Path());
    EXPECT_EQ(reopened.GetString("saveKey"), "kept");
    EXPECT_FALSE(reopened.OpenResult().recoveredFromCorruption);
}

TEST(SqliteKeyValueStore, DeleteAllIsStillEmptyAfterReopening)
{
    TempFolder folder;
    {
        SqliteKeyValueStore store(folder.Path());
        store.SetString("saveKey", "old game");
        store.DeleteAll();
    }
    SqliteKeyValueStore reopened(folder.Path());
    EXPECT_FALSE(reopened.HasKey("saveKey"));
}

// The child only opens the store, writes, and reports each number after SetString has returned.
[[noreturn]] void RunWriter(const std::filesystem::path& folder, std::uint64_t first, int reportFd)
{
    try {
        SqliteKeyValueStore store(folder);
        for (std::uint64_t number = first;; ++number) {
            store.SetString("saveKey", NumberedValue(number));
            if (write(reportFd, &number, sizeof number) != static_cast<ssize_t>(sizeof number)) {
                _exit(3);
            }
        }
    } catch (...) {
        _exit(2);
    }
}

TEST(SqliteKeyValueStore, KillingTheWriterNeverLosesAReportedValue)
{
    TempFolder folder;
    std::mt19937 engine(std::random_device{}());
    std::uint64_t next = 1;

    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(folder.Path(), next, fds[1]);
        }
        close(fds[1]);

        // Let it write a random number of values, then kill it at a random moment.
        const int reportsBeforeKill = std::uniform_int_distribution<int>(5, 150)(engine);
        std::uint64_t lastReported = 0;
        for (int i = 0; i < reportsBeforeKill; ++i) {
            ASSERT_EQ(read(fds[0], &lastReported, sizeof lastReported), static_cast<ssize_t>(sizeof lastReported))
                << "writer died early";
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(engine));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
        std::uint64_t reported = 0;
        while (read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            lastReported = reported;
        }
        close(fds[0]);

        SqliteKeyValueStore store(folder.Path());
        ASSERT_FALSE(store.OpenResult().recoveredFromCorruption) << store.OpenResult().reason;
        const auto value = store.GetString("saveKey");
        ASSERT_TRUE(value.has_value());
        const std::uint64_t stored = NumberOf(*value);
        // The child may have committed one more value than it managed to report.
        EXPECT_GE(stored, lastReported) << "round " << round;
        EXPECT_LE(stored, lastReported + 1) << "round " << round;
        EXPECT_EQ(*value, NumberedValue(stored));
        next = stored + 1;
    }
}

struct Damage {
    const char* name;
    std::size_t from;  // first byte overwritten with garbage
    std::size_t length;
};

// Garbage over the header makes the file "not a database"; garbage over later pages keeps the
// header intact and is found by the quick check or while reading the schema.
const Damage damages[] = {
    {"WholeFile", 0, 16384},
    {"PagesAfterTheHeaderPage", 4096, 12288},
};

class SqliteKeyValueStoreDamage : public testing::TestWithParam<Damage> {};

TEST_P(SqliteKeyValueStoreDamage, UnreadableFileIsMovedAsideAndAFreshStoreWorks)
{
    TempFolder folder;
    {
        SqliteKeyValueStore store(folder.Path());
        // Enough rows to span several pages, so damage past the first page hits table data.
        for (int i = 0; i < 8; ++i) {
            store.SetString("key" + std::to_string(i), NumberedValue(static_cast<std::uint64_t>(i)));
        }
    }
    ASSERT_FALSE(std::filesystem::exists(folder / "save.db-wal"));
    OverwriteFile(folder / "save.db", GetParam().from, GetParam().length);
    const auto damagedSize = std::filesystem::file_size(folder / "save.db");

    SqliteKeyValueStore store(folder.Path());
    const StoreOpenResult& result = store.OpenResult();
    ASSERT_TRUE(result.recoveredFromCorruption);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(result.corruptCopy.parent_path(), folder.Path());
    EXPECT_EQ(result.corruptCopy.filename().string().rfind("save.db.corrupt-", 0), 0u) << result.corruptCopy;
    ASSERT_TRUE(std::filesystem::exists(result.corruptCopy));
    EXPECT_EQ(std::filesystem::file_size(result.corruptCopy), damagedSize) << "the damaged file must be kept as it was";

    EXPECT_FALSE(store.HasKey("key0"));
    store.SetString("saveKey", "new");
    EXPECT_EQ(store.GetString("saveKey"), "new");
}

INSTANTIATE_TEST_SUITE_P(Table, SqliteKeyValueStoreDamage, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(SqliteKeyValueStore, TwoRecoveriesKeepBothDamagedCopies)
{
    TempFolder folder;
    for (int i = 0; i < 2; ++i) {
        std::ofstream(folder / "save.db", std::ios::binary) << std::string(8192, 'x');
        SqliteKeyValueStore store(folder.Path());
        ASSERT_TRUE(store.OpenResult().recoveredFromCorruption);
    }
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        copies += entry.path().filename().string().rfind("save.db.corrupt-", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(copies, 2);
}

TEST(SqliteKeyValueStore, FolderThatCannotBeCreatedGivesAnErrorNamingIt)
{
    TempFolder folder;
    std::ofstream(folder / "afile") << "not a folder";
    const std::filesystem::path blocked = folder / "afile" / "sub";
    try {
        SqliteKeyValueStore store(blocked);
        FAIL() << "opened a store under a regular file";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find(blocked.string()), std::string::npos) << error.what();
    }
}

TEST(SqliteKeyValueStore, ReadOnlyFolderGivesAnErrorNamingIt)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root can write to read-only folders";
    }
    TempFolder folder;
    const std::filesystem::path locked = folder / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    try {
        SqliteKeyValueStore store(locked);
        FAIL() << "opened a store in a read-only folder";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find(locked.string()), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace Ostrel::Platform
