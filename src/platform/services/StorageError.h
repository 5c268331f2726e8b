#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel::Platform {

// Raised when the data folder or the save store cannot be used; the message names the path so the
// player (or the command line) can tell which folder to fix.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Ostrel::Platform
