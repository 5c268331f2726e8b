#pragma once

#include "framework/GameSystemWithScreen.h"
#include "menus/GameSettings.h"
#include "menus/SettingsScreen.h"
#include "platform/core/Ref.h"
#include "platform/run/StateDumpSection.h"

#include <string_view>
#include <vector>

namespace Ostrel {

class SettingsRow;

// The player's settings. At game start they are read from the store (a bad stored value falls
// back to its default, with one log line) and put into effect; in the Settings state the settings
// screen changes them, each change taking effect and being stored at once. Game time stands still
// while the screen is open; closing it returns to the state the player came from.
class SettingsSystem : public GameSystemWithScreen<SettingsScreen> {
    OSTREL_GAME_SYSTEM(SettingsSystem)

public:
    template <class V>
    void Fields(V&)
    {}

    static constexpr std::string_view PauseHolder = "settings";

    void OnGameStart() override;
    void OnInit() override;
    void OnStateEnter() override;
    void OnStateExit() override;
    void OnDestroy() override;

    const GameSettings& current() const { return settings; }
    // Steps one setting (see SettingSteps::Step), applies and stores the result.
    void Change(std::string_view setting, int direction);
    // Leaves the Settings state for the one the player came from.
    void Close();

private:
    void Load();
    void OpenDump();
    void Store() const;
    void Refresh();

    GameSettings settings;
    std::vector<Platform::Ref<SettingsRow>> rows;
    Platform::StateDumpSection settingsDump; // --dump-state "settings": the values and the focused row
};

} // namespace Ostrel
