#pragma once

#include "platform/services/KeyValueStore.h"

#include <cstddef>
#include <functional>
#include <map>
#include <utility>

namespace Ostrel::Platform {

// The store for tests: same contract as the SQLite store, kept in memory, and it counts writes so
// a test can check that one save is one SetString.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    bool HasKey(std::string_view key) const override;
    std::optional<std::string> GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;
    const StoreOpenResult& OpenResult() const override { return openResult; }
    void ForgetOpenResult() override { openResult = {}; }

    // Lets a test start a game as if the store had just been recovered from a damaged file.
    void SetOpenResult(StoreOpenResult result) { openResult = std::move(result); }

    std::size_t WriteCount() const { return writeCount; }
    std::size_t DeleteAllCount() const { return deleteAllCount; }
    std::size_t Size() const { return entries.size(); }

private:
    std::map<std::string, std::string, std::less<>> entries;
    std::size_t writeCount = 0;
    std::size_t deleteAllCount = 0;
    StoreOpenResult openResult;
};

} // namespace Ostrel::Platform
