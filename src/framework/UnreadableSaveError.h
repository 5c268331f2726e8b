#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel {

// A stored value that does not give back a record: not Base64, truncated, inconsistent, or written
// by a newer release. The message says which, in words for a log or the command line.
class UnreadableSaveError : public std::runtime_error {
public:
    explicit UnreadableSaveError(const std::string& reason) : std::runtime_error(reason) {}
};

} // namespace Ostrel
