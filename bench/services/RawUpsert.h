#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Ostrel::Platform::Bench {

// The floor a save can reach: one bare prepared SQLite UPSERT with the store's pragmas and table,
// in a database of its own. Benchmarks of the store and of whole saves compare against it.
class RawUpsert {
public:
    explicit RawUpsert(const std::filesystem::path& folder)
    {
        const std::string path = (folder / "raw.db").string();
        // NOMUTEX drops the connection's own locking, so only one thread may use it at a time.
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            Fail("open " + path);
        }
        Exec("PRAGMA journal_mode=WAL");
        // In WAL mode, NORMAL syncs at checkpoints rather than at every commit.
        Exec("PRAGMA synchronous=NORMAL");
        Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
        if (sqlite3_prepare_v3(db,
                               "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                               -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            Fail("prepare");
        }
    }
    ~RawUpsert()
    {
        // The statement belongs to the connection, so it goes first.
        sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }
    RawUpsert(const RawUpsert&) = delete;
    RawUpsert& operator=(const RawUpsert&) = delete;

    void Upsert(std::string_view key, std::string_view value)
    {
        // SQLITE_STATIC makes no copy: key and value must stay valid until the step has finished.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text64(statement, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        const int code = sqlite3_step(statement);
        // Reset comes before the check, so the statement can be bound again even after a failure.
        sqlite3_reset(statement);
        if (code != SQLITE_DONE) {
            Fail("upsert");
        }
    }

private:
    void Exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            Fail(sql);
        }
    }
    [[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + sqlite3_errmsg(db)); }

    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
};

} // namespace Ostrel::Platform::Bench
