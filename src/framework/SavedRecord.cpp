/*
 * Turns a stored save text into JSON by decoding it into a PlayerData and handing that to Json.
 * Format and the command-line formatter both go through StoredJson, so an unreadable value is
 * reported alike in both.
 */
#include "framework/SavedRecord.h"

#include "data/records/PlayerData.h"
#include "data/records/RecordJson.h"
#include "framework/SaveExtension.h"
#include "platform/run/SaveShowFormat.h"

namespace Ostrel {

nlohmann::ordered_json SavedRecord::StoredJson(std::string_view storedValue)
{
    PlayerData record;
    try {
        SaveExtension::Decode(storedValue, record);
    } catch (const UnreadableSaveError& error) {
        // Keeps the exception type and puts the player-facing sentence before the decoder's
        // reason, so callers need to catch just one type.
        throw UnreadableSaveError(std::string(UnreadableText) + ": " + error.what());
    }
    return Json(record);
}

std::string SavedRecord::Format(std::string_view storedValue, int indent) { return StoredJson(storedValue).dump(indent); }

nlohmann::ordered_json SavedRecord::Json(const PlayerData& record) { return RecordJson(record); }

std::string FormatSavedRecord(const std::string& storedValue) { return SavedRecord::Format(storedValue); }

void InstallSavedRecordFormatter()
{
    Platform::SetSaveShowFormatter([](const std::string& stored) { return SavedRecord::StoredJson(stored); });
}

} // namespace Ostrel
