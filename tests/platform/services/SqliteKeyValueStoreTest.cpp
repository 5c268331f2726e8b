/*
 * Exercises the SQLite store against real files: reopening, a killed writer, damaged files,
 * unusable folders, a full disk, a foreign write lock, log growth and read-only access. Most tests
 * work in a temporary folder and close one store, by ending its scope, before they inspect or
 * damage save.db or open it again. Helpers build values that carry their own number, overwrite
 * bytes, find index pages and snapshot the folder. Some tests open raw SQLite connections beside
 * the store to look inside the file or hold its lock.
 */
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/StorageError.h"

#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Ostrel::Platform {
namespace {

using Testing::TempFolder;

// About the size of a real save, so a kill has a fair chance to land inside a write.
std::string NumberedValue(std::uint64_t number)
{
    // The whole value follows from its number: 27 gives "27:" padded to 4096 bytes with 'b', since
    // 27 % 26 is 1. A test can therefore rebuild it and compare each byte.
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
    // Opening for both input and output keeps the existing content, where output alone would
    // truncate the file. A failed ASSERT leaves just this function, so the caller has to check for
    // it.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file) << path;
    file.seekp(static_cast<std::streamoff>(from));
    // A fixed seed writes the same garbage on each run, so a failure can be repeated.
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
        // The end of this scope closes the store, so the value below has to come from disk.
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
    // Both ways out use _exit, and the catch takes all exceptions, so the forked child cannot
    // return into the test code it copied from its parent or run the parent's exit handlers.
    try {
        SqliteKeyValueStore store(folder);
        for (std::uint64_t number = first;; ++number) {
            store.SetString("saveKey", NumberedValue(number));
            // Eight bytes is far below the size up to which a pipe write is atomic, so a kill
            // cannot leave half a number for the parent to read.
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
    // The first number the next child will write.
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
        // The parent has to give up its copy of the write end, or the draining loop below would
        // wait forever instead of seeing the end of the pipe.
        close(fds[1]);

        // Let it write a random number of values, then kill it at a random moment.
        const int reportsBeforeKill = std::uniform_int_distribution<int>(5, 150)(engine);
        std::uint64_t lastReported = 0;
        for (int i = 0; i < reportsBeforeKill; ++i) {
            // Each read blocks until the child reports, so the kill comes after at least five
            // finished writes.
            ASSERT_EQ(read(fds[0], &lastReported, sizeof lastReported), static_cast<ssize_t>(sizeof lastReported))
                << "writer died early";
        }
        // Up to 3 ms more lets the kill land at different points of a write.
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(engine));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Exit codes 2 and 3 from RunWriter mean that the store threw or the report failed. Either
        // would make the round meaningless, so the death must come from the signal.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
        std::uint64_t reported = 0;
        // Numbers sent between the last read and the kill are still in the pipe. The last of them
        // is the lowest value the store may hold.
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
        // Rebuilding the value from its number shows that it is whole and not a mix of two writes.
        EXPECT_EQ(*value, NumberedValue(stored));
        // Going on above the stored number keeps a value left from an earlier round from passing
        // as a new one.
        next = stored + 1;
    }
}

// The page number of a table or index, read before the damage.
std::size_t RootPage(const std::filesystem::path& file, const char* name)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    // Pages count from 1, so 0 can stand for a name that was not found or a query that failed.
    const std::size_t page = sqlite3_step(statement) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int(statement, 0)) : 0;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return page;
}

// Has to match the page size of the store's file, because it turns page numbers into byte offsets.
constexpr std::size_t PageSize = 4096;

struct Damage {
    const char* name;
    // Runs on the closed save.db and may change its size.
    std::function<void(const std::filesystem::path& file)> apply;
    bool savedGameSurvives; // "saveKey" can still be read and is carried into the fresh store
};

// The store holds a small "saveKey", written first, then rows big enough to span many pages.
const Damage damages[] = {
    // Garbage over the header makes the file "not a database": nothing can be read.
    {"Header", [](const std::filesystem::path& file) { OverwriteFile(file, 0, 100); }, false},
    // The key index is damaged, the table is not: a walk over the table finds every row.
    {"IndexPage",
     [](const std::filesystem::path& file) {
         // SQLite gives this name to the index it makes by itself for the first primary key or
         // unique constraint of table kv.
         const std::size_t page = RootPage(file, "sqlite_autoindex_kv_1");
         // 0 means the lookup failed, and page 1 holds the file header and schema, whose loss
         // would be a different kind of damage.
         ASSERT_GT(page, 1u);
         // Page 1 starts at byte 0, so page 3, for example, starts at (3 - 1) * 4096 = 8192.
         OverwriteFile(file, (page - 1) * PageSize, PageSize);
     },
     true},
    {"RandomBytes",
     [](const std::filesystem::path& file) { OverwriteFile(file, 0, std::filesystem::file_size(file)); }, false},
    // The rows at the start of the table are on the pages that are left.
    {"TruncatedFile",
     [](const std::filesystem::path& file) { std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); },
     true},
};

class SqliteKeyValueStoreDamage : public testing::TestWithParam<Damage> {};

TEST_P(SqliteKeyValueStoreDamage, TheFileIsMovedAsideAndWhatCanBeReadIsCarriedIntoAFreshStore)
{
    TempFolder folder;
    {
        SqliteKeyValueStore store(folder.Path());
        store.SetString("saveKey", "the saved game");
        // Eight values of 4096 bytes push the file well past a few pages, so cutting it in half
        // takes later rows and leaves "saveKey" at the start.
        for (int i = 0; i < 8; ++i) {
            store.SetString("key" + std::to_string(i), NumberedValue(static_cast<std::uint64_t>(i)));
        }
    }
    // The last connection to close folds the log into the main file and removes it. Were it still
    // there, its pages could hide the damage done to save.db.
    ASSERT_FALSE(std::filesystem::exists(folder / "save.db-wal"));
    GetParam().apply(folder / "save.db");
    // An ASSERT that fails inside the damage function returns from that function alone, so the
    // test has to stop itself here.
    if (HasFatalFailure()) return;
    // Measured after the damage, because truncation changes the size.
    const auto damagedSize = std::filesystem::file_size(folder / "save.db");

    {
        SqliteKeyValueStore store(folder.Path());
        const StoreOpenResult& result = store.OpenResult();
        ASSERT_TRUE(result.recoveredFromCorruption);
        EXPECT_FALSE(result.reason.empty());
        EXPECT_EQ(result.corruptCopy.parent_path(), folder.Path());
        EXPECT_EQ(result.corruptCopy.filename().string().rfind("save.db.corrupt-", 0), 0u) << result.corruptCopy;
        ASSERT_TRUE(std::filesystem::exists(result.corruptCopy));
        EXPECT_EQ(std::filesystem::file_size(result.corruptCopy), damagedSize) << "the damaged file must be kept as it was";

        const auto& carried = result.carriedKeys;
        // Checks both directions: a readable save must be listed as carried, and an unreadable one
        // must not be.
        EXPECT_EQ(std::find(carried.begin(), carried.end(), "saveKey") != carried.end(), GetParam().savedGameSurvives);
        EXPECT_EQ(store.GetString("saveKey"),
                  GetParam().savedGameSurvives ? std::optional<std::string>("the saved game") : std::nullopt);
        // A key listed as carried must really be in the fresh store.
        for (const std::string& key : carried) EXPECT_TRUE(store.HasKey(key)) << key;
        store.SetString("saveKey", "new");
    }
    // The fresh store is whole: it opens again without a repair and keeps what was written.
    SqliteKeyValueStore reopened(folder.Path());
    EXPECT_FALSE(reopened.OpenResult().recoveredFromCorruption);
    EXPECT_EQ(reopened.GetString("saveKey"), "new");
}

INSTANTIATE_TEST_SUITE_P(Table, SqliteKeyValueStoreDamage, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(SqliteKeyValueStore, TwoRecoveriesKeepBothDamagedCopies)
{
    TempFolder folder;
    for (int i = 0; i < 2; ++i) {
        // The stream truncates what is there, so the second round destroys the fresh store made by
        // the first. That store was closed when its round ended.
        std::ofstream(folder / "save.db", std::ios::binary) << std::string(8192, 'x');
        SqliteKeyValueStore store(folder.Path());
        ASSERT_TRUE(store.OpenResult().recoveredFromCorruption);
    }
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        // A result of 0 from rfind with start position 0 means the name begins with the prefix.
        copies += entry.path().filename().string().rfind("save.db.corrupt-", 0) == 0 ? 1 : 0;
    }
    // The recoveries run moments apart, so this also shows that the second copy got a name of its
    // own and did not replace the first.
    EXPECT_EQ(copies, 2);
}

TEST(SqliteKeyValueStore, FolderThatCannotBeCreatedGivesAnErrorNamingIt)
{
    TempFolder folder;
    std::ofstream(folder / "afile") << "not a folder";
    // A path cannot lead through a regular file, so creating this folder fails whatever rights the
    // process has.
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
    // Read and execute let the folder be opened and entered, but without write no file can be made
    // in it. TempFolder gives the permission back before it removes everything.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    try {
        SqliteKeyValueStore store(locked);
        FAIL() << "opened a store in a read-only folder";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find(locked.string()), std::string::npos) << error.what();
    }
}

// Lowers the process's file size limit for one test, so the store's next growth fails the way a
// full disk does (EFBIG instead of ENOSPC; SIGXFSZ ignored, as the game ignores it).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limits must be read before anything is lowered, as the destructor puts them
        // back.
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default this signal ends the process. Ignored, it lets the oversized write return an
        // error that SQLite can report.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        // Lowers just the soft limit. The hard limit stays, so an unprivileged process may raise
        // the soft one again afterwards.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit goes back up before the signal handler returns, so there is no moment with a
        // low limit and a deadly signal.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    // A copy would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

TEST(SqliteKeyValueStore, AWriteThatFindsTheDiskFullFailsAsFullKeepsTheOldValueAndTheNextOneCanSucceed)
{
    TempFolder folder;
    SqliteKeyValueStore store(folder.Path());
    store.SetString("saveKey", "kept");
    {
        // The 1 MiB value below cannot fit under 256 KiB, while the small one can.
        FileSizeLimit limit(256 * 1024);
        try {
            store.SetString("saveKey", std::string(1024 * 1024, 'x'));
            FAIL() << "a write past the file size limit succeeded";
        } catch (const StorageError& error) {
            EXPECT_EQ(error.cause(), StorageFailure::Full) << error.what();
            EXPECT_NE(std::string(error.what()).find((folder / "save.db").string()), std::string::npos) << error.what();
        }
        // A failed write sets this state and the next successful one clears it, so it tells
        // whether the latest save is missing from disk.
        ASSERT_TRUE(store.UnsavedFailure());
        EXPECT_EQ(store.GetString("saveKey"), "kept");
        // Room for a small value: the failed write left nothing behind that blocks it.
        store.SetString("saveKey", "small");
        EXPECT_FALSE(store.UnsavedFailure());
    }
    // Read again once the limit is lifted: the small value stays in place.
    EXPECT_EQ(store.GetString("saveKey"), "small");
}

TEST(SqliteKeyValueStore, AWriteWhileAnotherProgramHoldsTheWriteLockFailsAsBusyAfterAShortWait)
{
    TempFolder folder;
    SqliteKeyValueStore store(folder.Path());
    store.SetString("saveKey", "kept");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "save.db").c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // statement that needs it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto started = std::chrono::steady_clock::now();
    try {
        store.SetString("saveKey", "blocked");
        FAIL() << "wrote through another connection's write lock";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.cause(), StorageFailure::Busy) << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "a save must not freeze the game";
    EXPECT_TRUE(store.UnsavedFailure());
    // The lock has to be released before the next SetString, which would otherwise fail as busy
    // too.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.SetString("saveKey", "after");
    EXPECT_FALSE(store.UnsavedFailure());
    EXPECT_EQ(store.GetString("saveKey"), "after");
}

TEST(SqliteKeyValueStore, TheWriteAheadLogStaysNearItsLimitHoweverOftenTheGameSaves)
{
    TempFolder folder;
    SqliteKeyValueStore store(folder.Path());
    std::uintmax_t largest = 0;
    for (std::uint64_t i = 0; i < 1500; ++i) {
        // Each value is 8192 bytes, so 1500 saves push about 12 MB through a log that must stay
        // far smaller.
        store.SetString("saveKey", NumberedValue(i) + std::string(4096, 'w'));
        std::error_code error;
        // On failure file_size gives the largest possible number, so a missing log breaks the
        // upper bound below instead of going unnoticed.
        largest = std::max(largest, std::filesystem::file_size(folder / "save.db-wal", error));
    }
    // A checkpoint's worth of pages plus one save; SQLite's defaults let it reach 4 MB.
    EXPECT_LT(largest, static_cast<std::uintmax_t>(SqliteKeyValueStore::WalSizeLimit) * 3 / 2);
    // A log that stayed empty would meet the upper bound without proving anything.
    EXPECT_GT(largest, 0u);
}

std::vector<std::string> FolderListing(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so names are sorted to make two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SqliteKeyValueStoreReadOnly, ReadsAStoreWithoutMakingOrChangingAnyFile)
{
    TempFolder folder;
    {
        SqliteKeyValueStore store(folder.Path());
        store.SetString("saveKey", "stored");
    }
    // Taken after the writer has closed, so both the listing and the bytes describe a store at
    // rest.
    const auto listing = FolderListing(folder.Path());
    const std::string bytes = FileBytes(folder / "save.db");
    {
        SqliteKeyValueStore reader(folder.Path(), StoreAccess::ReadOnly);
        EXPECT_EQ(reader.GetString("saveKey"), "stored");
        EXPECT_FALSE(reader.HasKey("other"));
        try {
            reader.SetString("saveKey", "changed");
            FAIL() << "a read-only store took a write";
        } catch (const StorageError& error) {
            EXPECT_EQ(error.cause(), StorageFailure::ReadOnly);
        }
        EXPECT_THROW(reader.DeleteAll(), StorageError);
        // Compared while the reader is still open, which would reveal side files that exist just
        // during use. The check after the scope covers what closing might leave or change.
        EXPECT_EQ(FolderListing(folder.Path()), listing);
    }
    EXPECT_EQ(FolderListing(folder.Path()), listing);
    EXPECT_EQ(FileBytes(folder / "save.db"), bytes);
}

TEST(SqliteKeyValueStoreReadOnly, SeesTheLatestValueWhileTheGameHoldsTheStore)
{
    TempFolder folder;
    SqliteKeyValueStore game(folder.Path());
    game.SetString("saveKey", "first");
    game.SetString("saveKey", "latest"); // still in the write-ahead log
    SqliteKeyValueStore reader(folder.Path(), StoreAccess::ReadOnly);
    EXPECT_EQ(reader.GetString("saveKey"), "latest");
    game.SetString("saveKey", "later still");
    // The reader was opened before this write, so it must look at the current state on each call
    // and not keep the one from its opening.
    EXPECT_EQ(reader.GetString("saveKey"), "later still");
}

TEST(SqliteKeyValueStoreReadOnly, AMissingFileIsMissingAndNothingIsMade)
{
    TempFolder folder;
    try {
        SqliteKeyValueStore reader(folder.Path(), StoreAccess::ReadOnly);
        FAIL() << "opened a store that does not exist";
    } catch (const StorageError& error) {
        EXPECT_EQ(error.cause(), StorageFailure::Missing);
    }
    // Opening for reading must not create the database, unlike a normal open.
    EXPECT_TRUE(FolderListing(folder.Path()).empty());
}

TEST(SqliteKeyValueStoreReadOnly, ADamagedFileIsReportedAndLeftWhereItIs)
{
    TempFolder folder;
    {
        SqliteKeyValueStore store(folder.Path());
        store.SetString("saveKey", "stored");
    }
    OverwriteFile(folder / "save.db", 0, 100);
    const std::string bytes = FileBytes(folder / "save.db");
    try {
        SqliteKeyValueStore reader(folder.Path(), StoreAccess::ReadOnly);
        FAIL() << "read a damaged store as if it were whole";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find("is damaged"), std::string::npos) << error.what();
    }
    // A writable open would move the damaged file aside and start a fresh one. A read-only open
    // reports the damage, and save.db stays the single file in the folder.
    EXPECT_EQ(FolderListing(folder.Path()), std::vector<std::string>{"save.db"});
    EXPECT_EQ(FileBytes(folder / "save.db"), bytes);
}

} // namespace
} // namespace Ostrel::Platform
