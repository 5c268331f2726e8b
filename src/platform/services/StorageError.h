#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel::Platform {

// Why a store could not do what it was asked, as far as the caller can act on it.
enum class StorageFailure {
    Other,    // an I/O error or anything else; the message says what
    Full,     // the disk (or the process's file size limit) has no room left
    ReadOnly, // the file, the folder or the file system does not take writes
    Busy,     // another program holds the store's write lock
    InUse,    // another copy of the game holds the data folder
    Missing,  // the folder or file asked for does not exist
};

// Raised when the data folder or the save store cannot be used; the message names the path so the
// player (or the command line) can tell which folder to fix.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& message, StorageFailure cause = StorageFailure::Other)
        : std::runtime_error(message), failure(cause)
    {}

    StorageFailure cause() const { return failure; }

private:
    StorageFailure failure;
};

} // namespace Ostrel::Platform
