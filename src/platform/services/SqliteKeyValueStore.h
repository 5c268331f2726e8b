#pragma once

#include "platform/services/KeyValueStore.h"
#include "platform/services/WriteTimes.h"
#include "platform/services/StoreOpenResult.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Ostrel::Platform {

enum class StoreAccess {
    ReadWrite, // the game and the tools that change the store: makes the file, repairs a damaged one
    ReadOnly,  // `save show`: reads the file as it is, makes and changes nothing
};

// The save store: one SQLite file, save.db, in the data folder.
//
// Durability: the file runs in WAL mode with synchronous=NORMAL. A committed SetString has handed
// its WAL frames to the operating system before it returns, so killing the process at any moment
// keeps every value that was set and never leaves a torn file. A power cut or kernel crash may roll
// back the last few commits (they were not fsync'ed), but the file stays consistent; that trade
// keeps a save well under a millisecond, and the game saves many times per minute.
//
// The write-ahead log is folded into the file every CheckpointPages pages and cut back to
// WalSizeLimit bytes afterwards, so however often the game saves it stays about a megabyte. A write
// that finds the disk full folds and empties the log first and tries once more.
//
// A file that SQLite cannot read, or that fails its quick check, is renamed to
// save.db.corrupt-<UTC time> (with its -wal/-shm companions) and a fresh store is made; every entry
// that could still be read from the damaged file (read-only, by rowid and by key) is carried into
// the fresh one. OpenResult() tells the caller. Other failures (folder not writable, store locked)
// throw StorageError and touch nothing. Main thread only (the connection is opened without a mutex).
class SqliteKeyValueStore final : public KeyValueStore {
public:
    static constexpr const char* fileName = "save.db";
    static constexpr int CheckpointPages = 256;
    static constexpr std::int64_t WalSizeLimit = 1 << 20;
    // How long a write waits for another program's write lock before it fails as busy. Saves come
    // several times a second, so a long wait would freeze the game rather than save it.
    static constexpr int BusyTimeoutMs = 250;

    // Throws StorageError naming the path when the folder or the file cannot be used. ReadOnly
    // needs the file to exist (cause Missing otherwise) and reports a damaged file as a StorageError
    // instead of repairing it.
    explicit SqliteKeyValueStore(const std::filesystem::path& dataFolder, StoreAccess access = StoreAccess::ReadWrite);
    ~SqliteKeyValueStore() override;

    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool HasKey(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    // Throws StorageError (cause ReadOnly) on a read-only store.
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;

    const StoreOpenResult& OpenResult() const override { return openResult; }
    void ForgetOpenResult() override { openResult = {}; }
    const std::filesystem::path& FilePath() const { return filePath; }

    // Set while the last SetString failed and no write has succeeded since: the store lacks a value
    // it was given. Holds that failure's message.
    const std::optional<std::string>& UnsavedFailure() const { return unsaved; }
    // How long each successful SetString took, start to durable (for --stats).
    const WriteTimes& writeTimes() const { return writeDurations; }

    // Every entry that can still be read from a store file, without changing it or making files
    // beside it; a damaged file gives what its undamaged pages hold (possibly nothing).
    static std::vector<std::pair<std::string, std::string>> ReadableEntries(const std::filesystem::path& file);

private:
    void Open();
    void OpenReadOnly();
    void Close() noexcept;
    void MoveCorruptFilesAside(const std::string& reason);
    void Carry(const std::vector<std::pair<std::string, std::string>>& entries);
    int StepUpsert(std::string_view key, std::string_view value);
    void Exec(const char* sql) const;
    sqlite3_stmt* Prepare(const char* sql) const;
    // Runs a pragma and returns the text of its first rows, joined with "; ".
    std::string QueryText(const char* sql) const;
    [[noreturn]] void Fail(const std::string& action, int code) const;
    int SystemErrno() const;

    std::filesystem::path filePath;
    StoreAccess access;
    StoreOpenResult openResult;
    std::optional<std::string> unsaved;
    WriteTimes writeDurations;
    int lastErrno = 0; // of the last upsert, see StepUpsert
    bool opening = true; // damage found now may be repaired; later it is only reported
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* deleteAll = nullptr;
};

} // namespace Ostrel::Platform
