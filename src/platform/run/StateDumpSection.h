#pragma once

#include "platform/run/StateDump.h"

#include <string>
#include <utility>

namespace Ostrel::Platform {

// One part of the state dump for as long as its owner lives: set when it is made, removed when it
// goes, so a system that is torn down never leaves a contributor that reads a dead object.
class StateDumpSection {
public:
    StateDumpSection() = default;
    StateDumpSection(StateDump& dump, std::string key, StateDump::Contributor contributor)
        : dump(&dump), key(std::move(key))
    {
        dump.Set(this->key, std::move(contributor));
    }
    StateDumpSection(const StateDumpSection&) = delete;
    StateDumpSection& operator=(const StateDumpSection&) = delete;
    StateDumpSection(StateDumpSection&& other) noexcept : dump(std::exchange(other.dump, nullptr)), key(std::move(other.key)) {}
    StateDumpSection& operator=(StateDumpSection&& other) noexcept
    {
        if (this != &other) {
            Reset();
            dump = std::exchange(other.dump, nullptr);
            key = std::move(other.key);
        }
        return *this;
    }
    ~StateDumpSection() { Reset(); }

    void Reset()
    {
        if (dump) dump->Remove(key);
        dump = nullptr;
    }

private:
    StateDump* dump = nullptr;
    std::string key;
};

} // namespace Ostrel::Platform
