#include "framework/PlayerDataInstaller.h"

#include "platform/services/UtcStamp.h"
#include "framework/FrameworkRegistry.h"
#include "framework/SaveExtension.h"
#include "framework/SaveFolder.h"
#include "framework/SavedRecord.h"
#include "framework/ScreenNotice.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/run/StateDump.h"
#include "data/records/RecordValueCheck.h"
#include "platform/run/RunControl.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "platform/services/StorageError.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <system_error>

namespace Ostrel {

namespace {

// Writes the whole text or nothing that looks complete: a partial copy is removed again.
bool WriteNewFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (out) return true;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}

// What the player reads after "Your progress cannot be saved: ".
std::string ReasonFor(Platform::StorageFailure cause)
{
    switch (cause) {
    case Platform::StorageFailure::Full: return "the disk is full";
    case Platform::StorageFailure::ReadOnly: return "the save folder does not accept changes";
    case Platform::StorageFailure::Busy:
    case Platform::StorageFailure::InUse: return "another program is holding the save file";
    case Platform::StorageFailure::Missing: return "the save file is gone";
    case Platform::StorageFailure::Other: break;
    }
    return "the save file cannot be written";
}

} // namespace

std::string PlayerDataInstaller::SaveFailureNotice(std::string_view reason)
{
    return "Your progress cannot be saved: " + std::string(reason) + ". The game keeps trying.";
}

Platform::KeyValueStore& PlayerDataInstaller::Store() const
{
    return services().Get<Platform::KeyValueStore>();
}

void PlayerDataInstaller::Process()
{
    const bool storeRebuilt = Store().OpenResult().recoveredFromCorruption;
    recordRefused = false;
    data = Load();
    if (storeRebuilt) ReportDamagedStore(recordRefused);
    FrameworkRegistry& registry = FrameworkRegistry::Of(scene());
    registry.itemsToInject.emplace_back(data.get());
    registry.saveEvent.Add([this] { Save(); }, this);
    // A run's state dump shows the live record, in the same form as `save show`.
    const Platform::Handle self = GetHandle();
    recordDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "record", [self]() -> nlohmann::ordered_json {
        auto* installer = dynamic_cast<PlayerDataInstaller*>(Platform::ObjectTable::Resolve(self));
        if (!installer || !installer->data) return nullptr;
        return SavedRecord::Json(*installer->data);
    });
}

std::unique_ptr<PlayerData> PlayerDataInstaller::Load()
{
    Platform::KeyValueStore& store = Store();
    const auto text = store.GetString(saveKey);
    if (!text) return std::make_unique<PlayerData>();
    auto loaded = std::make_unique<PlayerData>();
    try {
        SaveExtension::Decode(*text, *loaded);
        if (const auto unusable = FindUnusableValue(*loaded))
            throw UnreadableSaveError("the stored record holds a value the game cannot use: " + *unusable);
        return loaded;
    } catch (const UnreadableSaveError& error) {
        KeepUnreadableSave(*text, error.what());
        return std::make_unique<PlayerData>();
    }
}

void PlayerDataInstaller::Save()
{
    if (!data) return;
    const std::string& text = saveBuffer.Encode(*data);
    // The store is the last thing a save does, so a refusal leaves the game's own state whole; it
    // stops here, and the caller's work (a node taken down, a count paid) goes on.
    try {
        Store().SetString(saveKey, text);
    } catch (const Platform::StorageError& error) {
        SaveFailed(error, ReasonFor(error.cause()));
        return;
    }
    // The run control outlives a scene: a failure told before a new game reloaded it ends here too.
    if (failure || services().Get<Platform::RunControl>().unsavedChanges()) SaveRecovered();
}

void PlayerDataInstaller::SaveFailed(const std::exception& error, const std::string& reason)
{
    ++failedSaves;
    const bool changed = failure != reason;
    failure = reason;
    services().Get<Platform::RunControl>().SetUnsavedChanges(reason);
    if (!changed) return; // ten saves a second would otherwise fill the log with one line
    Platform::Log::Warning(std::string("The game could not be saved (") + error.what() +
                           "); it keeps the progress and tries again at the next save");
    if (failureNotice) scene().Destroy(failureNotice->sceneObject());
    failureNotice = &ScreenNotice::ShowUntilRemoved(scene(), SaveFailureNotice(reason));
}

void PlayerDataInstaller::SaveRecovered()
{
    Platform::Log::Info("The game is saved again" +
                        (failedSaves > 0 ? ", after " + std::to_string(failedSaves) + " failed saves" : std::string()));
    failure.reset();
    failedSaves = 0;
    services().Get<Platform::RunControl>().SetUnsavedChanges(std::nullopt);
    if (failureNotice) scene().Destroy(failureNotice->sceneObject());
    failureNotice = Platform::Ref<ScreenNotice>();
}

void PlayerDataInstaller::ReportDamagedStore(bool recordUnreadable)
{
    Platform::KeyValueStore& store = Store();
    const Platform::StoreOpenResult& opened = store.OpenResult();
    const auto& carried = opened.carriedKeys;
    const bool recovered = !recordUnreadable && std::find(carried.begin(), carried.end(), saveKey) != carried.end();
    // SQLite's integrity report has a line per fault; the log keeps one line per event.
    std::string reason = opened.reason;
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    Platform::Log::Warning("The save file was damaged (" + reason + "); it was kept as " +
                           opened.corruptCopy.string() +
                           (recovered ? " and the saved game was recovered from it"
                                      : recordUnreadable ? "; the saved game read from it was unusable"
                                                         : "; the saved game could not be read from it and a new game was started"));
    // An unusable record has told the player already.
    if (!recordUnreadable)
        ScreenNotice::Show(scene(), std::string(recovered ? RecoveredNotice : UnreadableNotice));
    // Reported once per run, not again after a new game reloads the scene.
    store.ForgetOpenResult();
}

std::filesystem::path PlayerDataInstaller::DataFolder() const
{
    if (services().IsInstalled<SaveFolder>()) return services().Get<SaveFolder>().path;
    if (const auto* sqlite = dynamic_cast<const Platform::SqliteKeyValueStore*>(&Store()))
        return sqlite->FilePath().parent_path();
    return {};
}

void PlayerDataInstaller::KeepUnreadableSave(const std::string& storedText, const std::string& reason)
{
    const std::string stamp = Platform::UtcStamp();
    recordRefused = true;
    lastCopy.clear();
    const std::filesystem::path folder = DataFolder();
    if (!folder.empty()) {
        // Two failures in one second (a restart loop) must not overwrite the first copy.
        std::filesystem::path path = folder / ("save-unreadable-" + stamp + ".txt");
        for (int n = 2; std::filesystem::exists(path); ++n)
            path = folder / ("save-unreadable-" + stamp + "-" + std::to_string(n) + ".txt");
        if (WriteNewFile(path, storedText)) lastCopy = path;
    }
    std::string where;
    if (lastCopy.empty()) {
        // No folder to write to: keep the text in the store itself, under a key nothing else uses.
        const std::string key = std::string(saveKey) + ".unreadable-" + stamp;
        Store().SetString(key, storedText);
        where = "the store under \"" + key + "\"";
    } else {
        where = lastCopy.string();
    }
    Platform::Log::Warning("The saved game could not be read (" + reason + "); a copy was kept in " + where +
                           " and a new game was started");
    ScreenNotice::Show(scene(), std::string(UnreadableNotice));
}

} // namespace Ostrel
