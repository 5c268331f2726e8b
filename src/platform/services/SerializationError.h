#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel::Platform {

// Bytes that do not read back as the expected record: truncated, inconsistent sizes, or written by
// a newer build than this one.
class SerializationError : public std::runtime_error {
public:
    explicit SerializationError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace Ostrel::Platform
