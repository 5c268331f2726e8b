#pragma once

#include <filesystem>
#include <string>

namespace Ostrel::Platform {

// What happened while a store was opened. A store that could not be read is moved aside (never
// deleted) and replaced by an empty one; the game can tell the player and point at the copy.
struct StoreOpenResult {
    bool recoveredFromCorruption = false;
    std::filesystem::path corruptCopy; // where the unreadable file was moved
    std::string reason;                // SQLite's own words about what was wrong
};

} // namespace Ostrel::Platform
