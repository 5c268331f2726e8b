/*
 * Keeps entries in a sorted map and counts every SetString and DeleteAll, even those that change
 * nothing.
 */
#include "platform/services/MemoryKeyValueStore.h"

namespace Ostrel::Platform {

bool MemoryKeyValueStore::HasKey(std::string_view key) const
{
    return entries.find(key) != entries.end();
}

std::optional<std::string> MemoryKeyValueStore::GetString(std::string_view key) const
{
    // The map's std::less<> compares a string_view with the stored keys directly, so a lookup
    // builds no temporary string.
    const auto found = entries.find(key);
    if (found == entries.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value)
{
    ++writeCount;
    const auto found = entries.find(key);
    if (found != entries.end()) {
        found->second.assign(value);
    } else {
        entries.emplace(std::string(key), std::string(value));
    }
}

void MemoryKeyValueStore::DeleteAll()
{
    ++deleteAllCount;
    entries.clear();
}

} // namespace Ostrel::Platform
