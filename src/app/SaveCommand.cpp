#include "app/SaveCommand.h"

#include "app/Project.h"
#include "app/TypeSetup.h"
#include "data/records/PlayerData.h"
#include "data/records/RecordFromJson.h"
#include "data/records/RecordValueCheck.h"
#include "framework/SaveExtension.h"
#include "framework/SavedRecord.h"
#include "level/LevelLoadingSystem.h"
#include "level/LevelMismatchError.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/loop/SceneFactory.h"
#include "platform/render/MeshLibrary.h"
#include "menus/GameSettings.h"

#include "platform/run/SaveShowFormat.h"
#include "platform/services/DataFolder.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "world/LevelComponent.h"

#include <fstream>
#include <ostream>
#include <sstream>

namespace Ostrel::App {

namespace {

int RunSaveShow(const std::filesystem::path& folder, std::ostream& out, std::ostream& err)
{
    // Read-only: a damaged file is reported, not moved; nothing is made beside the store.
    std::error_code error;
    if (!std::filesystem::exists(folder / Platform::SqliteKeyValueStore::fileName, error)) {
        err << "ostrel: no saved game in " << folder.string() << "\n";
        out << "null\n";
        return 0;
    }
    Platform::SqliteKeyValueStore store(folder, Platform::StoreAccess::ReadOnly);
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
    } catch (const std::exception& failure) {
        err << "ostrel: the saved record in " << store.FilePath().string() << " cannot be read: " << failure.what() << "\n";
        return 1;
    }
    out << record.dump(2) << "\n";
    return 0;
}

void ReportRepairedStore(const Platform::SqliteKeyValueStore& store, const std::filesystem::path& folder, std::ostream& err)
{
    const auto& opened = store.OpenResult();
    if (opened.recoveredFromCorruption)
        err << "ostrel: the store in " << folder.string() << " could not be read (" << opened.reason
            << "); it was moved to " << opened.corruptCopy.string() << " and a new one made\n";
}

// The record FILE holds, checked field by field; throws naming the file and the field.
PlayerData ReadRecordFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Platform::DataError("cannot read the record file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(content);
    } catch (const nlohmann::json::exception&) {
        Platform::ThrowJsonFault(content, file.string());
    }
    PlayerData record;
    try {
        RecordFromJson(json, record);
    } catch (const RecordJsonError& error) {
        throw Platform::DataError(file.string() + ": " + error.what());
    }
    if (const auto unusable = FindUnusableValue(record))
        throw Platform::DataError(file.string() + ": " + *unusable);
    return record;
}

// The level of the project's first scene, loaded but not started (no system runs, nothing saves).
void CheckFitsTheLevel(const Options& options, const std::filesystem::path& file, const PlayerData& record)
{
    if (!record.level) return;
    Project project = ResolveProject(options);
    Platform::MeshLibrary::Global().SetAssetRoot(project.root);
    Platform::Engine engine(project.settings);
    engine.SetSceneFactory(Platform::MakeSceneFactory(project.root, project.settings));
    engine.LoadScene(0);
    engine.ApplyPendingSceneLoad();
    const LevelComponent* level = engine.scene().FindObjectOfType<LevelComponent>();
    if (!level) throw Platform::DataError("the game's first scene has no level to check " + file.string() + " against");
    try {
        LevelLoadingSystem::CheckRecordMatches(*record.level, *level);
    } catch (const LevelMismatchError& error) {
        throw Platform::DataError(file.string() + " does not fit the level: " + error.what());
    }
}

// A command that changes the store waits for no one: a game (or another tool) on the folder stops it.
int RunSaveLoad(const Options& options, const std::filesystem::path& folder, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path& file = *options.recordFile;
    RegisterAllTypes();
    // Everything is checked before the store is opened, so a refused file leaves it untouched.
    const PlayerData record = ReadRecordFile(file);
    CheckFitsTheLevel(options, file, record);
    Platform::DataFolderLock lock(folder);
    Platform::SqliteKeyValueStore store(folder);
    ReportRepairedStore(store, folder, err);
    store.SetString(SaveKey, SaveExtension::Encode(record));
    out << "stored the record of " << file.string() << " as the saved game in " << folder.string() << "\n";
    return 0;
}

} // namespace

int RunSaveCommand(const Options& options, std::ostream& out, std::ostream& err)
{
    try {
        // The record's JSON comes from the same field declarations its binary form uses.
        InstallSavedRecordFormatter();
        // None of the save commands makes a data folder: a mistyped --save-dir is said, not created.
        const std::filesystem::path folder = Platform::DataFolder::ResolveExisting(options.saveDir);
        switch (options.command) {
        case Options::Command::SaveShow: return RunSaveShow(folder, out, err);
        case Options::Command::SaveLoad: return RunSaveLoad(options, folder, out, err);
        default: break;
        }
        Platform::DataFolderLock lock(folder);
        Platform::SqliteKeyValueStore store(folder);
        ReportRepairedStore(store, folder, err);
        // A new game starts from nothing but the player's settings, which are not the game's.
        const std::optional<std::string> settings = store.GetString(GameSettings::StoreKey);
        store.DeleteAll();
        if (settings) store.SetString(GameSettings::StoreKey, *settings);
        out << "deleted the saved game in " << folder.string() << "\n";
        return 0;
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        return 1;
    }
}

} // namespace Ostrel::App
