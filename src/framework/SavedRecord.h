#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Ostrel {

class PlayerData;

// What `ostrel save show` and `--dump-state` print of the saved record: indented JSON with the
// record's field names, maps keyed by their int keys, vectors as [x, y, z], absent records as null.
// Built from the same field declarations the save archive uses.
class SavedRecord {
public:
    // The explanation printed for a stored value that cannot be read.
    static constexpr std::string_view UnreadableText = "Your saved game could not be read";

    // The stored text under "saveKey" as indented JSON. Throws UnreadableSaveError, whose message
    // starts with UnreadableText and gives the reason, for a value that does not read back.
    static std::string Format(std::string_view storedValue, int indent = 2);
    static nlohmann::ordered_json StoredJson(std::string_view storedValue);
    static nlohmann::ordered_json Json(const PlayerData& record);
};

// The app's entry point for `save show`, as above.
std::string FormatSavedRecord(const std::string& storedValue);
// Hands the formatter to the command line's `save show` (Platform::SetSaveShowFormatter).
void InstallSavedRecordFormatter();

} // namespace Ostrel
