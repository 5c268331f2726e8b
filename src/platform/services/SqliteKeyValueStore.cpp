#include "platform/services/SqliteKeyValueStore.h"

#include "platform/services/DataFolder.h"
#include "platform/services/StorageError.h"
#include "platform/services/UtcStamp.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <map>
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

// What the caller can do about a failed call: SQLite's code first, then, for I/O errors, the
// system's (a write past a file size limit is an I/O error to SQLite but a full disk to the player).
StorageFailure CauseOf(int code, int systemErrno)
{
    switch (code & 0xff) {
    case SQLITE_FULL: return StorageFailure::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM: return StorageFailure::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StorageFailure::Busy;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: break;
    default: return StorageFailure::Other;
    }
    switch (systemErrno) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return StorageFailure::Full;
    case EROFS:
    case EACCES:
    case EPERM: return StorageFailure::ReadOnly;
    default: return StorageFailure::Other;
    }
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

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* text = static_cast<const char*>(sqlite3_column_blob(statement, column));
    const int length = sqlite3_column_bytes(statement, column);
    return std::string(text ? text : "", static_cast<std::size_t>(length));
}

std::string UriPath(const std::filesystem::path& file)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xf];
        } else {
            uri += c;
        }
    }
    return uri;
}

// Opens a store file for reading only. Without a write-ahead log beside it the file is all there
// is, and "immutable" reads it without the lock files SQLite would otherwise make next to it; with
// a log (a game is running, or one was killed) the log must be read too.
int OpenForReading(const std::filesystem::path& file, sqlite3** db)
{
    std::error_code error;
    const bool hasLog = std::filesystem::exists(file.string() + "-wal", error);
    const std::string uri = UriPath(file) + (hasLog ? "?mode=ro" : "?immutable=1");
    return sqlite3_open_v2(uri.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
}

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const std::filesystem::path& dataFolder, StoreAccess access)
    : filePath(dataFolder / fileName), access(access)
{
    if (access == StoreAccess::ReadOnly) {
        try {
            OpenReadOnly();
        } catch (...) {
            Close();
            throw;
        }
        opening = false;
        return;
    }
    DataFolder::EnsureWritable(dataFolder);
    try {
        Open();
    } catch (const CorruptStore& corrupt) {
        Close();
        // Read what can still be read before the file moves: usually the saved game survives
        // damage elsewhere in the file.
        const auto readable = ReadableEntries(filePath);
        MoveCorruptFilesAside(corrupt.reason);
        try {
            Open();
            Carry(readable);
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
    opening = false;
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
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
        throw StorageError("the save store '" + filePath.string() + "' is read-only", StorageFailure::ReadOnly);
    }

    // The first statement is the first that reads the file, so it is where garbage shows.
    const std::string mode = QueryText("PRAGMA journal_mode=WAL");
    if (mode != "wal") {
        throw StorageError("the save store '" + filePath.string() + "' cannot use WAL journaling (got '" + mode + "')");
    }
    Exec("PRAGMA synchronous=NORMAL");
    // The defaults (fold at 1000 pages, never cut the file back) let the log reach 4 MB and stay
    // there; a small disk should not lose that much to a log on its own.
    const std::string limits = "PRAGMA wal_autocheckpoint=" + std::to_string(CheckpointPages) +
                               "; PRAGMA journal_size_limit=" + std::to_string(WalSizeLimit);
    Exec(limits.c_str());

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

void SqliteKeyValueStore::OpenReadOnly()
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath, error)) {
        throw StorageError("there is no save store '" + filePath.string() + "'", StorageFailure::Missing);
    }
    const int openCode = OpenForReading(filePath, &db);
    if (openCode != SQLITE_OK) Fail("open", openCode);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    try {
        const std::string verdict = QueryText("PRAGMA quick_check");
        if (verdict != "ok") throw CorruptStore{verdict.empty() ? "quick_check gave no verdict" : verdict};
        // A store that never had an entry written may lack the table; it reads as empty.
        if (QueryText("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'") == "1")
            select = Prepare("SELECT value FROM kv WHERE key = ?1");
    } catch (const CorruptStore& corrupt) {
        throw StorageError("the save store '" + filePath.string() + "' is damaged (" + corrupt.reason +
                           "); the game moves it aside and keeps what can be read when it next starts");
    }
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

std::vector<std::pair<std::string, std::string>> SqliteKeyValueStore::ReadableEntries(const std::filesystem::path& file)
{
    std::vector<std::pair<std::string, std::string>> found;
    sqlite3* reader = nullptr;
    if (OpenForReading(file, &reader) != SQLITE_OK) {
        sqlite3_close_v2(reader);
        return found;
    }
    // Without it SQLite refuses a file shorter than its header says before reading a single row.
    sqlite3_exec(reader, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    auto each = [&](const char* sql, const std::string* key, auto&& take) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(reader, sql, -1, &statement, nullptr) == SQLITE_OK) {
            if (key) BindText(statement, 1, *key);
            while (sqlite3_step(statement) == SQLITE_ROW) take(statement);
        }
        sqlite3_finalize(statement);
    };
    // A damaged page ends a walk where it lies. The keys are gathered twice, through the table's
    // pages and through the key index's, so damage to one leaves the other; then each value is
    // looked up on its own (by the index, else by a walk of the table), so one damaged row costs
    // only itself.
    std::map<std::string, bool> keys;
    const auto takeKey = [&](sqlite3_stmt* statement) { keys.try_emplace(ColumnText(statement, 0), false); };
    each("SELECT key FROM kv NOT INDEXED", nullptr, takeKey);
    each("SELECT key FROM kv INDEXED BY sqlite_autoindex_kv_1 ORDER BY key", nullptr, takeKey);
    for (auto& [key, taken] : keys) {
        const auto takeValue = [&](sqlite3_stmt* statement) {
            if (taken) return;
            found.emplace_back(key, ColumnText(statement, 0));
            taken = true;
        };
        each("SELECT value FROM kv INDEXED BY sqlite_autoindex_kv_1 WHERE key = ?1", &key, takeValue);
        if (!taken) each("SELECT value FROM kv NOT INDEXED WHERE key = ?1", &key, takeValue);
    }
    sqlite3_close_v2(reader);
    return found;
}

void SqliteKeyValueStore::Carry(const std::vector<std::pair<std::string, std::string>>& entries)
{
    if (entries.empty()) return;
    Exec("BEGIN IMMEDIATE");
    try {
        for (const auto& [key, value] : entries) {
            const int code = StepUpsert(key, value);
            if (code != SQLITE_DONE) Fail("write", code);
        }
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    for (const auto& entry : entries) openResult.carriedKeys.push_back(entry.first);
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
    if (select == nullptr) return std::nullopt; // a read-only store without the table
    StatementScope scope(select);
    BindText(select, 1, key);
    const int code = sqlite3_step(select);
    if (code == SQLITE_DONE) {
        return std::nullopt;
    }
    if (code != SQLITE_ROW) {
        Fail("read", code);
    }
    return ColumnText(select, 0);
}

int SqliteKeyValueStore::StepUpsert(std::string_view key, std::string_view value)
{
    StatementScope scope(upsert);
    BindText(upsert, 1, key);
    BindText(upsert, 2, value);
    // SQLite reports a write refused by the file size limit as a plain I/O error and does not keep
    // its errno (sqlite3_system_errno gives 0); the errno of the failed write is still current here.
    errno = 0;
    const int code = sqlite3_step(upsert);
    lastErrno = errno;
    return code;
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value)
{
    if (access == StoreAccess::ReadOnly) {
        throw StorageError("the save store '" + filePath.string() + "' was opened for reading only", StorageFailure::ReadOnly);
    }
    const auto started = std::chrono::steady_clock::now();
    int code = StepUpsert(key, value);
    if (code != SQLITE_DONE && CauseOf(code, SystemErrno()) == StorageFailure::Full) {
        // The log may be what fills the disk: fold it into the file, empty it, try once more.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        code = StepUpsert(key, value);
    }
    if (code != SQLITE_DONE) {
        try {
            Fail("write", code);
        } catch (const StorageError& error) {
            unsaved = error.what();
            throw;
        }
    }
    unsaved.reset();
    writeDurations.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

void SqliteKeyValueStore::DeleteAll()
{
    if (access == StoreAccess::ReadOnly) {
        throw StorageError("the save store '" + filePath.string() + "' was opened for reading only", StorageFailure::ReadOnly);
    }
    {
        StatementScope scope(deleteAll);
        const int code = sqlite3_step(deleteAll);
        if (code != SQLITE_DONE) {
            Fail("clear", code);
        }
    }
    // Nothing given to the store is missing from it now: it holds exactly what it was asked to.
    unsaved.reset();
    // A new game should leave small files behind: fold the WAL into the main file now. A busy
    // reader only delays this; the deletion itself is already committed.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

int SqliteKeyValueStore::SystemErrno() const
{
    const int reported = db != nullptr ? sqlite3_system_errno(db) : 0;
    return reported != 0 ? reported : lastErrno;
}

void SqliteKeyValueStore::Exec(const char* sql) const
{
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        if (IsCorruption(code) && opening) {
            throw CorruptStore{text};
        }
        throw StorageError("cannot prepare the save store '" + filePath.string() + "': " + text,
                           CauseOf(code, SystemErrno()));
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
        if (IsCorruption(code) && opening) {
            throw CorruptStore{sqlite3_errmsg(db)};
        }
        Fail("prepare", code);
    }
    return statement;
}

void SqliteKeyValueStore::Fail(const std::string& action, int code) const
{
    // Damage found while opening is repaired there; later damage is reported, not repaired behind
    // the game's back.
    if (IsCorruption(code) && db != nullptr && opening) {
        throw CorruptStore{sqlite3_errmsg(db)};
    }
    const std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw StorageError("cannot " + action + " the save store '" + filePath.string() + "': " + detail,
                       CauseOf(code, SystemErrno()));
}

} // namespace Ostrel::Platform
