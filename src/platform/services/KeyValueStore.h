#pragma once

#include "platform/services/StoreOpenResult.h"

#include <optional>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

// The device's key-value store: a handful of text entries that outlive the process.
// Every call completes before it returns; failures throw StorageError, whose cause() says whether
// the disk is full, the store read-only or busy. A failed SetString leaves the earlier value.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    // The stored text, or nullopt when the key is absent.
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    // Replaces any earlier value. Once this returns, the value survives the process being killed.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Removes every entry; afterwards the store behaves exactly like a fresh one.
    virtual void DeleteAll() = 0;
    // What opening the store found: a damaged file moved aside, and which entries were saved from it.
    virtual const StoreOpenResult& OpenResult() const = 0;
    // Once the game has told the player, so a scene loaded again does not tell them twice.
    virtual void ForgetOpenResult() = 0;
};

} // namespace Ostrel::Platform
