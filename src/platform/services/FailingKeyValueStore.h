#pragma once

#include "platform/services/KeyValueStore.h"
#include "platform/services/StorageError.h"

#include <cstddef>
#include <optional>

namespace Ostrel::Platform {

// A store that fails on demand, for tests of what the game does when saving fails: it passes every
// call to the store it wraps until told to fail, then throws the StorageError a real store would
// throw for that cause (the disk full, the file read-only, another program holding it) from every
// SetString and DeleteAll, leaving the wrapped store untouched, until healed.
class FailingKeyValueStore final : public KeyValueStore {
public:
    explicit FailingKeyValueStore(KeyValueStore& inner) : inner(inner) {}

    void FailWrites(StorageFailure cause) { failure = cause; }
    void Heal() { failure.reset(); }

    // Calls of SetString, failed ones included: a retry shows here.
    std::size_t WriteAttempts() const { return attempts; }
    std::size_t FailedWrites() const { return failed; }

    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    std::optional<std::string> GetString(std::string_view key) const override { return inner.GetString(key); }
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;
    const StoreOpenResult& OpenResult() const override { return inner.OpenResult(); }
    void ForgetOpenResult() override { inner.ForgetOpenResult(); }

    // The words SQLite uses for each cause.
    static const char* MessageOf(StorageFailure cause);

private:
    void ThrowIfFailing(const char* action);

    KeyValueStore& inner;
    std::optional<StorageFailure> failure;
    std::size_t attempts = 0;
    std::size_t failed = 0;
};

} // namespace Ostrel::Platform
