#pragma once

#include "data/records/PlayerData.h"
#include "framework/Installer.h"
#include "framework/SaveExtension.h"
#include "framework/ScreenNotice.h"
#include "platform/core/Ref.h"
#include "platform/run/StateDumpSection.h"

#include <filesystem>
#include <memory>
#include <optional>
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
// overwrites "saveKey" before the copy exists. A stored value with a number the game cannot use (a
// NaN or negative speed, health or count) is treated the same way.
//
// A save the store refuses (disk full, store read-only or busy) never reaches the system that asked
// for it: the failure is caught here, a notice stays on screen while saves fail, every later save
// tries again, and the run control knows there is progress the store lacks (the run then exits 1).
// When the store had to be rebuilt from a damaged file, start-up logs where the copy went and tells
// the player whether the saved game was recovered from it.
class PlayerDataInstaller : public Installer {
    OSTREL_TYPE(PlayerDataInstaller)

public:
    static constexpr std::string_view saveKey = "saveKey";
    static constexpr std::string_view UnreadableNotice =
        "Your saved game could not be read. A copy was kept and a new game was started.";
    static constexpr std::string_view RecoveredNotice =
        "Your save file was damaged. A copy was kept. Your saved game was recovered.";

    // "Your progress cannot be saved: <reason>. The game keeps trying."
    static std::string SaveFailureNotice(std::string_view reason);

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

    // Why saves are failing, in the words the notice uses; nullopt while they succeed.
    const std::optional<std::string>& saveFailure() const { return failure; }

private:
    Platform::KeyValueStore& Store() const;
    void ReportDamagedStore(bool recordUnreadable);
    void SaveFailed(const std::exception& error, const std::string& reason);
    void SaveRecovered();
    void KeepUnreadableSave(const std::string& storedText, const std::string& reason);
    std::filesystem::path DataFolder() const;

    std::unique_ptr<PlayerData> data;
    SaveBuffer saveBuffer;
    std::filesystem::path lastCopy;
    std::optional<std::string> failure;
    std::size_t failedSaves = 0;
    bool recordRefused = false; // the last Load kept a copy of a stored value it could not use
    Platform::Ref<ScreenNotice> failureNotice;
    Platform::StateDumpSection recordDump; // --dump-state "record": the live record
};

} // namespace Ostrel
