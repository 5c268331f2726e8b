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
// game can add "health" to the run's "player" without rebuilding it. Installed as an engine service.
class StateDump {
public:
    using Contributor = std::function<nlohmann::ordered_json()>;

    // Replaces any contributor of the same key; keeps the order of first addition.
    void Set(std::string key, Contributor contributor);
    void Remove(const std::string& key);
    bool Has(const std::string& key) const;

    // A named share of one key that several systems fill (each its own entries of "objects"): an
    // array part is appended to the key's array, an object part merged into its object. Parts go
    // in after every whole-key contributor, so a system that sets the whole key never drops them.
    // The same key and part name replaces the earlier contributor.
    void SetPart(std::string key, std::string part, Contributor contributor);
    void RemovePart(const std::string& key, const std::string& part);

    // `base` with every contributor applied in order. A contributor that throws is logged and
    // its key keeps the base value, so one broken part never costs the whole dump.
    nlohmann::ordered_json Build(nlohmann::ordered_json base) const;

private:
    struct Entry {
        std::string key;
        std::string part; // empty for a whole-key contributor
        Contributor contributor;
    };
    std::vector<Entry> contributors;
};

} // namespace Ostrel::Platform
