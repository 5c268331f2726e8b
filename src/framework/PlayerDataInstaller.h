#pragma once

#include "data/records/PlayerData.h"
#include "framework/Installer.h"
#include "framework/SaveExtension.h"
#include "platform/run/StateDumpSection.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Ostrel::Platform {
class KeyValueStore;
}

namespace Ostrel {

// Loads the player record from the key-value store at start-up (or makes a fresh one), offers it for
// injection, and writes it back on every SaveGame.
//
// A stored value that cannot be read (not Base64, truncated, damaged, or from a newer release) does
// not stop the game: the text is first copied to save-unreadable-<UTC time>.txt in the data folder,
// the player gets a fresh record and a notice on screen, and the log names the copy. Nothing
// overwrites "saveKey" before the copy exists.
class PlayerDataInstaller : public Installer {
    OSTREL_TYPE(PlayerDataInstaller)

public:
    static constexpr std::string_view saveKey = "saveKey";
    static constexpr std::string_view UnreadableNotice =
        "Your saved game could not be read. A copy was kept and a new game was started.";

    template <class V>
    void Fields(V& v)
    {
        v("isTesting", isTesting);
    }

    int Order() const override { return 2; }
    void Process() override;

    std::unique_ptr<PlayerData> Load();
    void Save();
    std::unique_ptr<PlayerData> HandlePlayerData() { return Load(); }

    // The record that is saved; set by Process.
    PlayerData* Data() const { return data.get(); }

    bool isTesting = false; // authored with the scene; the installer does not read it
    PlayerData testData;    // likewise

    // Where KeepUnreadableSave put the last copy (empty when none was needed).
    const std::filesystem::path& unreadableCopy() const { return lastCopy; }

private:
    Platform::KeyValueStore& Store() const;
    void KeepUnreadableSave(const std::string& storedText, const std::string& reason);
    std::filesystem::path DataFolder() const;

    std::unique_ptr<PlayerData> data;
    SaveBuffer saveBuffer;
    std::filesystem::path lastCopy;
    Platform::StateDumpSection recordDump; // --dump-state "record": the live record
};

} // namespace Ostrel
