#include "platform/run/StateDump.h"

#include "platform/core/CallbackGuard.h"

#include <algorithm>

namespace Ostrel::Platform {

void StateDump::Set(std::string key, Contributor contributor) { SetPart(std::move(key), {}, std::move(contributor)); }

void StateDump::Remove(const std::string& key) { RemovePart(key, {}); }

bool StateDump::Has(const std::string& key) const
{
    return std::any_of(contributors.begin(), contributors.end(),
                       [&](const Entry& entry) { return entry.key == key && entry.part.empty(); });
}

void StateDump::SetPart(std::string key, std::string part, Contributor contributor)
{
    for (Entry& entry : contributors) {
        if (entry.key == key && entry.part == part) {
            entry.contributor = std::move(contributor);
            return;
        }
    }
    contributors.push_back({std::move(key), std::move(part), std::move(contributor)});
}

void StateDump::RemovePart(const std::string& key, const std::string& part)
{
    std::erase_if(contributors, [&](const Entry& entry) { return entry.key == key && entry.part == part; });
}

nlohmann::ordered_json StateDump::Build(nlohmann::ordered_json base) const
{
    for (const bool parts : {false, true}) {
        for (const Entry& entry : contributors) {
            if (entry.part.empty() == parts) continue;
            const std::string what = parts ? "dump part \"" + entry.key + "/" + entry.part + "\""
                                           : "dump part \"" + entry.key + "\"";
            GuardedCall("StateDump", what, [&] {
                nlohmann::ordered_json part = entry.contributor();
                auto& slot = base[entry.key];
                if (slot.is_object() && part.is_object()) {
                    for (auto& [field, value] : part.items()) slot[field] = value;
                } else if (parts && slot.is_array() && part.is_array()) {
                    for (auto& value : part) slot.push_back(std::move(value));
                } else {
                    slot = std::move(part);
                }
            });
        }
    }
    return base;
}

} // namespace Ostrel::Platform
