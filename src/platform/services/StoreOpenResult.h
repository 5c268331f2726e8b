#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Ostrel::Platform {

// What happened while a store was opened. A store that could not be read is moved aside (never
// deleted) and replaced by an empty one, into which every entry that could still be read from the
// damaged file was carried; the game can tell the player and point at the copy.
struct StoreOpenResult {
    bool recoveredFromCorruption = false;
    std::filesystem::path corruptCopy;  // where the unreadable file was moved
    std::string reason;                 // SQLite's own words about what was wrong
    std::vector<std::string> carriedKeys; // entries read from the damaged file and kept in the new one
};

} // namespace Ostrel::Platform
