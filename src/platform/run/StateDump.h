#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Ostrel::Platform {

// The parts of the game state a run writes at its end (--dump-state). The run writes "state",
// "frames", "seconds", "player", "objects" and "record" with defaults; the game adds or replaces
// parts by key as its systems appear (the level's objects, the saved record, the player's health).
// A contributor that returns an object for a key that already holds one is merged into it, so the
// game can add "health" to the run's "player" without rebuilding it. Keys may name a share of a
// part, "objects/enemies": its array is appended to the part's (its object merged into it), so
// several systems fill one list. Installed as an engine service.
class StateDump {
public:
    using Contributor = std::function<nlohmann::ordered_json()>;

    // Replaces any contributor of the same key; keeps the order of first addition.
    void Set(std::string key, Contributor contributor);
    void Remove(const std::string& key);
    bool Has(const std::string& key) const;

    // `base` with every contributor applied in order. A contributor that throws is logged and
    // its key keeps the base value, so one broken part never costs the whole dump.
    nlohmann::ordered_json Build(nlohmann::ordered_json base) const;
    // The same, for the parts named in `parts` only (keys of `base` and contributors' parts, "objects"
    // taking every "objects/..." share): a reader that looks at a few parts many times a second does
    // not pay for the rest. Each part comes out as in the whole dump. A share may be named alone
    // ("objects/zones"): its part then holds that share's contribution only.
    nlohmann::ordered_json Build(nlohmann::ordered_json base, const std::vector<std::string>& parts) const;

private:
    nlohmann::ordered_json BuildParts(nlohmann::ordered_json base, const std::vector<std::string>* parts) const;

    std::vector<std::pair<std::string, Contributor>> contributors;
};

} // namespace Ostrel::Platform
