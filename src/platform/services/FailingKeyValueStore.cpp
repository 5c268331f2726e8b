/*
 * Wraps another store and puts ThrowIfFailing ahead of both changing calls, so a set failure
 * throws before the inner store is reached.
 */
#include "platform/services/FailingKeyValueStore.h"

#include <string>

namespace Ostrel::Platform {

const char* FailingKeyValueStore::MessageOf(StorageFailure cause)
{
    switch (cause) {
    case StorageFailure::Full: return "database or disk is full";
    case StorageFailure::ReadOnly: return "attempt to write a readonly database";
    case StorageFailure::Busy: return "database is locked";
    case StorageFailure::InUse: return "the data folder is in use";
    case StorageFailure::Missing: return "unable to open database file";
    case StorageFailure::Other: break;
    }
    return "disk I/O error";
}

void FailingKeyValueStore::ThrowIfFailing(const char* action)
{
    if (!failure) return;
    // Counts DeleteAll failures as well, though only SetString raises attempts, so failed can
    // exceed attempts.
    ++failed;
    throw StorageError(std::string("cannot ") + action + " the save store 'memory': " + MessageOf(*failure), *failure);
}

void FailingKeyValueStore::SetString(std::string_view key, std::string_view value)
{
    // Counted before the check: one failed write and one good retry give attempts 2, failed 1.
    ++attempts;
    ThrowIfFailing("write");
    inner.SetString(key, value);
}

void FailingKeyValueStore::DeleteAll()
{
    ThrowIfFailing("clear");
    inner.DeleteAll();
}

} // namespace Ostrel::Platform
