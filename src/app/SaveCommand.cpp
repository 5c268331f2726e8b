#include "app/SaveCommand.h"

#include "framework/SavedRecord.h"
#include "menus/GameSettings.h"

#include "platform/run/SaveShowFormat.h"
#include "platform/services/DataFolder.h"
#include "platform/services/SqliteKeyValueStore.h"

#include <ostream>

namespace Ostrel::App {

int RunSaveCommand(const Options& options, std::ostream& out, std::ostream& err)
{
    try {
        // The record's JSON comes from the same field declarations its binary form uses.
        InstallSavedRecordFormatter();
        std::filesystem::path folder = Platform::DataFolder::Resolve(options.saveDir);
        Platform::SqliteKeyValueStore store(folder);
        const auto& opened = store.OpenResult();
        if (opened.recoveredFromCorruption)
            err << "ostrel: the store in " << folder.string() << " could not be read (" << opened.reason
                << "); it was moved to " << opened.corruptCopy.string() << " and a new one made\n";

        if (options.command == Options::Command::SaveReset) {
            // A new game starts from nothing but the player's settings, which are not the game's.
            const std::optional<std::string> settings = store.GetString(GameSettings::StoreKey);
            store.DeleteAll();
            if (settings) store.SetString(GameSettings::StoreKey, *settings);
            out << "deleted the saved game in " << folder.string() << "\n";
            return 0;
        }

        std::optional<std::string> stored = store.GetString(SaveKey);
        if (!stored) {
            err << "ostrel: no saved game in " << folder.string() << "\n";
            out << "null\n";
            return 0;
        }
        const auto& formatter = Platform::GetSaveShowFormatter();
        if (!formatter) {
            out << *stored << "\n";
            return 0;
        }
        nlohmann::ordered_json record;
        try {
            record = formatter(*stored);
        } catch (const std::exception& error) {
            err << "ostrel: the saved record in " << store.FilePath().string() << " cannot be read: " << error.what() << "\n";
            return 1;
        }
        out << record.dump(2) << "\n";
        return 0;
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

} // namespace Ostrel::App
