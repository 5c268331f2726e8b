/*
 * Keeps keyed callbacks in a list and runs them in order over a base JSON value. Both Build
 * overloads end in BuildParts; the filtered one first strips unasked keys from the base, then
 * passes its list so that unasked callbacks are not run. Callbacks read the state at the moment of
 * building, not of registration.
 */
#include "platform/run/StateDump.h"

#include "platform/core/CallbackGuard.h"

#include <algorithm>
#include <string_view>

namespace Ostrel::Platform {

void StateDump::Set(std::string key, Contributor contributor)
{
    for (auto& [existing, fn] : contributors) {
        if (existing == key) {
            fn = std::move(contributor);
            return;
        }
    }
    contributors.emplace_back(std::move(key), std::move(contributor));
}

void StateDump::Remove(const std::string& key)
{
    std::erase_if(contributors, [&](const auto& entry) { return entry.first == key; });
}

bool StateDump::Has(const std::string& key) const
{
    return std::any_of(contributors.begin(), contributors.end(), [&](const auto& entry) { return entry.first == key; });
}

nlohmann::ordered_json StateDump::Build(nlohmann::ordered_json base) const
{
    return BuildParts(std::move(base), nullptr);
}

nlohmann::ordered_json StateDump::Build(nlohmann::ordered_json base, const std::vector<std::string>& parts) const
{
    auto wanted = [&](std::string_view part) { return std::find(parts.begin(), parts.end(), part) != parts.end(); };
    // erase returns the entry after the removed one, so the iterator is advanced by hand just for
    // kept keys.
    for (auto it = base.begin(); it != base.end();) {
        if (wanted(it.key())) ++it;
        else it = base.erase(it);
    }
    return BuildParts(std::move(base), &parts);
}

nlohmann::ordered_json StateDump::BuildParts(nlohmann::ordered_json base, const std::vector<std::string>* parts) const
{
    for (const auto& [key, contributor] : contributors) {
        // "objects/enemies" gives "objects"; without a slash find returns npos and the whole key
        // is the part.
        const std::string_view part = std::string_view(key).substr(0, key.find('/'));
        auto asked = [&](std::string_view name) { return std::find(parts->begin(), parts->end(), name) != parts->end(); };
        if (parts && !asked(part) && !asked(key)) continue;
        GuardedCall("StateDump", "dump part \"" + key + "\"", [&] {
            // Runs before `base` is indexed, since indexing creates a missing key: a throw here
            // leaves no null entry behind.
            nlohmann::ordered_json part = contributor();
            auto& slot = base[key.substr(0, key.find('/'))];
            if (slot.is_object() && part.is_object()) {
                for (auto& [field, value] : part.items()) slot[field] = std::move(value);
            } else if (slot.is_array() && part.is_array()) {
                for (auto& value : part) slot.push_back(std::move(value));
            } else {
                // A key new to `base` starts as null and lands here, as do mismatched types, where
                // the later value wins.
                slot = std::move(part);
            }
        });
    }
    return base;
}

} // namespace Ostrel::Platform
