/*
 * Owns the live player record from start-up on. Process loads it, puts it among the items to
 * inject, and hooks Save to the save event and a dump section to the state dump. Load falls back
 * to a fresh record when nothing is stored or the text does not decode; in the second case
 * KeepUnreadableSave first puts the old text aside, in a file if possible and otherwise in the
 * store.
 */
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
#include "platform/services/SqliteKeyValueStore.h"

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
    // Closing flushes the buffered text, so the check that follows also catches an error that
    // shows up only at that point, such as a full disk.
    out.close();
    if (out) return true;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
}

} // namespace

Platform::KeyValueStore& PlayerDataInstaller::Store() const
{
    return services().Get<Platform::KeyValueStore>();
}

void PlayerDataInstaller::Process()
{
    // Has to come first: the pointer offered for injection and the later saves both refer to the
    // object that data owns.
    data = Load();
    FrameworkRegistry& registry = FrameworkRegistry::Of(scene());
    registry.itemsToInject.emplace_back(data.get());
    registry.saveEvent.Add([this] { Save(); }, this);
    // A run's state dump shows the live record, in the same form as `save show`.
    const Platform::Handle self = GetHandle();
    // Captures a handle instead of this and resolves it at each dump, so the section yields null
    // when the handle no longer leads to an installer with a record.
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
    // Nothing stored is the normal first start, so it brings neither a copy nor a notice.
    if (!text) return std::make_unique<PlayerData>();
    auto loaded = std::make_unique<PlayerData>();
    try {
        SaveExtension::Decode(*text, *loaded);
        return loaded;
    } catch (const UnreadableSaveError& error) {
        // Must happen before the fresh record is returned, because the next Save replaces the text
        // under saveKey.
        KeepUnreadableSave(*text, error.what());
        // A new object, not loaded, which may hold the part that was read before the failure.
        return std::make_unique<PlayerData>();
    }
}

void PlayerDataInstaller::Save()
{
    // The same buffer is passed each time, so a save after a small change re-encodes little.
    if (data) SaveExtension::Save(Store(), *data, saveKey, saveBuffer);
}

// Prefers the installed SaveFolder, then the folder that holds the SQLite file. Any other store
// gives an empty path, which sends the copy into the store itself.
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
    // Emptied first, so that an empty value further down means this copy did not reach a file.
    lastCopy.clear();
    const std::filesystem::path folder = DataFolder();
    if (!folder.empty()) {
        // Two failures in one second (a restart loop) must not overwrite the first copy.
        std::filesystem::path path = folder / ("save-unreadable-" + stamp + ".txt");
        // Tries the plain name, then the endings -2, -3 and so on until a name is free.
        for (int n = 2; std::filesystem::exists(path); ++n)
            path = folder / ("save-unreadable-" + stamp + "-" + std::to_string(n) + ".txt");
        if (WriteNewFile(path, storedText)) lastCopy = path;
    }
    std::string where;
    // Also taken when a folder exists but the write failed, since lastCopy is set only after a
    // complete write.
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
