#include "platform/services/SqliteKeyValueStore.h"

#include "platform/services/UtcStamp.h"
#include "platform/services/DataFolder.h"
#include "platform/services/StorageError.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

namespace Ostrel::Platform {

namespace {

// Thrown only inside Open(): the file exists but is not a readable store, so it may be moved aside.
struct CorruptStore {
    std::string reason;
};

bool IsCorruption(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Resets a statement when the call leaves, so a throw cannot leave it mid-step (which would keep
// a read transaction open and block checkpoints).
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementScope()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* statement;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // SQLITE_STATIC: the text outlives the step, which finishes inside the same call.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const std::filesystem::path& dataFolder)
    : filePath(dataFolder / fileName)
{
    DataFolder::EnsureWritable(dataFolder);
    try {
        Open();
    } catch (const CorruptStore& corrupt) {
        Close();
        MoveCorruptFilesAside(corrupt.reason);
        try {
            Open();
        } catch (const CorruptStore& again) {
            Close();
            throw StorageError("the fresh save store '" + filePath.string() + "' is unreadable: " + again.reason);
        } catch (...) {
            Close();
            throw;
        }
    } catch (...) {
        Close();
        throw;
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore()
{
    Close();
}

void SqliteKeyValueStore::Open()
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int openCode = sqlite3_open_v2(filePath.string().c_str(), &db, flags, nullptr);
    if (openCode != SQLITE_OK) {
        if (db != nullptr && IsCorruption(openCode)) {
            throw CorruptStore{sqlite3_errmsg(db)};
        }
        Fail("open", openCode);
    }
    sqlite3_extended_result_codes(db, 1);
    // Another instance of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) {
        throw StorageError("the save store '" + filePath.string() + "' is read-only");
    }

    // The first statement is the first that reads the file, so it is where garbage shows.
    const std::string mode = QueryText("PRAGMA journal_mode=WAL");
    if (mode != "wal") {
        throw StorageError("the save store '" + filePath.string() + "' cannot use WAL journaling (got '" + mode + "')");
    }
    Exec("PRAGMA synchronous=NORMAL");

    const std::string verdict = QueryText("PRAGMA quick_check");
    if (verdict != "ok") {
        throw CorruptStore{verdict.empty() ? "quick_check gave no verdict" : verdict};
    }

    Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    upsert = Prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    select = Prepare("SELECT value FROM kv WHERE key = ?1");
    deleteAll = Prepare("DELETE FROM kv");
}

void SqliteKeyValueStore::Close() noexcept
{
    sqlite3_finalize(upsert);
    sqlite3_finalize(select);
    sqlite3_finalize(deleteAll);
    upsert = select = deleteAll = nullptr;
    // close_v2 never fails with SQLITE_BUSY; the last connection checkpoints and removes the WAL.
    sqlite3_close_v2(db);
    db = nullptr;
}

void SqliteKeyValueStore::MoveCorruptFilesAside(const std::string& reason)
{
    const std::string stamp = UtcStamp();
    std::filesystem::path target;
    std::error_code error;
    // Two recoveries within one second must not overwrite the first copy.
    for (int attempt = 1;; ++attempt) {
        std::string name = filePath.string() + ".corrupt-" + stamp;
        if (attempt > 1) {
            // Appended in two steps: GCC 12 warns falsely on "-" + std::to_string(...).
            name += '-';
            name += std::to_string(attempt);
        }
        target = name;
        if (!std::filesystem::exists(target, error) && !std::filesystem::exists(name + "-wal", error)) {
            break;
        }
    }

    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = filePath.string() + suffix;
        if (!std::filesystem::exists(from, error)) {
            continue;
        }
        const std::filesystem::path to = target.string() + suffix;
        std::filesystem::rename(from, to, error);
        if (error) {
            throw StorageError("the save store '" + filePath.string() + "' is unreadable (" + reason +
                               ") and cannot be moved to '" + to.string() + "': " + error.message());
        }
    }
    openResult.recoveredFromCorruption = true;
    openResult.corruptCopy = target;
    openResult.reason = reason;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const
{
    return GetString(key).has_value();
}

std::optional<std::string> SqliteKeyValueStore::GetString(std::string_view key) const
{
    StatementScope scope(select);
    BindText(select, 1, key);
    const int code = sqlite3_step(select);
    if (code == SQLITE_DONE) {
        return std::nullopt;
    }
    if (code != SQLITE_ROW) {
        Fail("read", code);
    }
    const auto* text = static_cast<const char*>(sqlite3_column_blob(select, 0));
    const int length = sqlite3_column_bytes(select, 0);
    return std::string(text ? text : "", static_cast<std::size_t>(length));
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value)
{
    StatementScope scope(upsert);
    BindText(upsert, 1, key);
    BindText(upsert, 2, value);
    const int code = sqlite3_step(upsert);
    if (code != SQLITE_DONE) {
        Fail("write", code);
    }
}

void SqliteKeyValueStore::DeleteAll()
{
    {
        StatementScope scope(deleteAll);
        const int code = sqlite3_step(deleteAll);
        if (code != SQLITE_DONE) {
            Fail("clear", code);
        }
    }
    // A new game should leave small files behind: fold the WAL into the main file now. A busy
    // reader only delays this; the deletion itself is already committed.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void SqliteKeyValueStore::Exec(const char* sql) const
{
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        if (IsCorruption(code)) {
            throw CorruptStore{text};
        }
        throw StorageError("cannot prepare the save store '" + filePath.string() + "': " + text);
    }
}

std::string SqliteKeyValueStore::QueryText(const char* sql) const
{
    // The quick check reports one finding per row; the first few tell the story.
    constexpr int maxRows = 5;
    sqlite3_stmt* statement = Prepare(sql);
    std::string text;
    int rows = 0;
    int code = SQLITE_ROW;
    while (rows < maxRows && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        text += (rows++ > 0 ? "; " : "") + std::string(column ? column : "");
    }
    sqlite3_finalize(statement);
    if (rows == 0) {
        Fail(std::string("run '") + sql + "' on", code);
    }
    return text;
}

sqlite3_stmt* SqliteKeyValueStore::Prepare(const char* sql) const
{
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        if (IsCorruption(code)) {
            throw CorruptStore{sqlite3_errmsg(db)};
        }
        Fail("prepare", code);
    }
    return statement;
}

void SqliteKeyValueStore::Fail(const std::string& action, int code) const
{
    if (IsCorruption(code) && db != nullptr) {
        // Only reachable while opening; later corruption is reported, not repaired behind the game's back.
        if (upsert == nullptr) {
            throw CorruptStore{sqlite3_errmsg(db)};
        }
    }
    const std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw StorageError("cannot " + action + " the save store '" + filePath.string() + "': " + detail);
}

} // namespace Ostrel::Platform
