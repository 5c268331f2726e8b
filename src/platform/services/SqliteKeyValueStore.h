#pragma once

#include "platform/services/KeyValueStore.h"
#include "platform/services/StoreOpenResult.h"

#include <filesystem>

struct sqlite3;
struct sqlite3_stmt;

namespace Ostrel::Platform {

// The save store: one SQLite file, save.db, in the data folder.
//
// Durability: the file runs in WAL mode with synchronous=NORMAL. A committed SetString has handed
// its WAL frames to the operating system before it returns, so killing the process at any moment
// keeps every value that was set and never leaves a torn file. A power cut or kernel crash may roll
// back the last few commits (they were not fsync'ed), but the file stays consistent; that trade
// keeps a save well under a millisecond, and the game saves many times per minute.
//
// A file that SQLite cannot read, or that fails its quick check, is renamed to
// save.db.corrupt-<UTC time> (with its -wal/-shm companions) and a fresh store is made;
// OpenResult() tells the caller. Other failures (folder not writable, store locked) throw
// StorageError and touch nothing. Main thread only (the connection is opened without a mutex).
class SqliteKeyValueStore final : public KeyValueStore {
public:
    static constexpr const char* fileName = "save.db";

    // Throws StorageError naming the path when the folder or the file cannot be used.
    explicit SqliteKeyValueStore(const std::filesystem::path& dataFolder);
    ~SqliteKeyValueStore() override;

    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool HasKey(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;

    const StoreOpenResult& OpenResult() const { return openResult; }
    const std::filesystem::path& FilePath() const { return filePath; }

private:
    void Open();
    void Close() noexcept;
    void MoveCorruptFilesAside(const std::string& reason);
    void Exec(const char* sql) const;
    sqlite3_stmt* Prepare(const char* sql) const;
    // Runs a pragma and returns the text of its first rows, joined with "; ".
    std::string QueryText(const char* sql) const;
    [[noreturn]] void Fail(const std::string& action, int code) const;

    std::filesystem::path filePath;
    StoreOpenResult openResult;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* deleteAll = nullptr;
};

} // namespace Ostrel::Platform
