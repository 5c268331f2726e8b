/*
 * Holds the current settings and carries each change to the services, the store and the screen.
 * OnGameStart loads and applies the stored values, and OnInit ties the buttons of each row to
 * Change, which steps, applies, stores and refreshes in that order. The engine is held paused
 * while the Settings state is active, and Close chooses the state to return to.
 */
#include "menus/SettingsSystem.h"

#include "framework/Bootstrap.h"
#include "menus/SettingSteps.h"
#include "menus/SettingsEffects.h"
#include "menus/SettingsRow.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/loop/Engine.h"
#include "platform/run/StateDump.h"
#include "platform/services/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Ostrel {

void SettingsSystem::OnGameStart()
{
    // Loading has to come first, or the services would be given the values from before the read.
    Load();
    ApplySettings(settings, services());
    OpenDump();
}

void SettingsSystem::Load()
{
    // Starting from defaults means that an empty store does not leave earlier values in place.
    settings = GameSettings{};
    const std::optional<std::string> text = services().Get<Platform::KeyValueStore>().GetString(GameSettings::StoreKey);
    if (!text) return;
    std::vector<std::string> problems;
    settings = GameSettings::FromJson(*text, problems);
    // Good values from a partly bad text are kept. The warning below joins all problems with "; ",
    // and the stored text stays as it is until the next Store.
    if (problems.empty()) return;
    std::string joined;
    for (const std::string& problem : problems) joined += (joined.empty() ? "" : "; ") + problem;
    Platform::Log::Warning(std::string("settings: the stored \"") + GameSettings::StoreKey + "\" has bad values (" + joined +
                           "); those settings are back to their defaults");
}

void SettingsSystem::Store() const
{
    services().Get<Platform::KeyValueStore>().SetString(GameSettings::StoreKey, settings.ToJson());
}

void SettingsSystem::OnInit()
{
    if (!screen) throw Platform::EngineError(Path() + ": no SettingsScreen is registered for the settings system");
    for (SettingsRow* row : screen->sceneObject().GetComponentsInChildren<SettingsRow>(true)) {
        // A misspelt name in the scene data stops the start-up here, since Step would otherwise
        // ignore that row's buttons without a word.
        if (!SettingSteps::IsKnown(row->setting))
            throw Platform::DataError(row->Path() + ": field \"setting\": \"" + row->setting + "\" is not a setting");
        rows.emplace_back(row);
        // The name is copied into each handler, so the handlers do not need the row to read it.
        const std::string name = row->setting;
        if (auto* button = row->GetComponent<Platform::Button>()) {
            // Direction 0 is a press, which goes round at the top of a volume; the adjust handler
            // and the smaller buttons pass a real direction and stop at the ends.
            button->AddListener([this, name] { Change(name, 0); });
            button->SetAdjustHandler([this, name](int direction) { Change(name, direction); });
        }
        if (row->decreaseButton) row->decreaseButton->AddListener([this, name] { Change(name, -1); });
        if (row->increaseButton) row->increaseButton->AddListener([this, name] { Change(name, 1); });
    }
    if (screen->backButton) screen->backButton->AddListener([this] { Close(); });
    if (screen->focus) screen->focus->onBack = [this] { Close(); };
}

void SettingsSystem::OpenDump()
{
    Platform::Ref<SettingsSystem> self(this);
    settingsDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "settings", [self]() -> nlohmann::ordered_json {
        if (!self) return nullptr;
        // Built from the same text that is stored, so the dump shows the same fields and needs no
        // list of its own.
        nlohmann::ordered_json out = nlohmann::ordered_json::parse(self->settings.ToJson());
        const Platform::Button* focused = self->screen && self->screen->focus ? self->screen->focus->focused() : nullptr;
        out["focused"] = focused ? nlohmann::ordered_json(focused->sceneObject().name()) : nlohmann::ordered_json();
        return out;
    });
}

void SettingsSystem::OnStateEnter()
{
    if (Platform::Engine* engine = scene().engine()) engine->SetPaused(PauseHolder, true);
    // OnInit leaves the value labels unfilled, so they are written on every entry, before the
    // first row takes the focus.
    Refresh();
    if (screen && screen->focus) screen->focus->FocusFirst();
}

void SettingsSystem::OnStateExit()
{
    // Lifts the hold taken in OnStateEnter; it must name the same holder, or the game would stay
    // paused.
    if (Platform::Engine* engine = scene().engine()) engine->SetPaused(PauseHolder, false);
}

void SettingsSystem::OnDestroy()
{
    // A new game empties the whole store before the scene reloads; the settings are the player's,
    // not the game's, so they go back in.
    if (!scene().engine()) return;
    auto& store = services().Get<Platform::KeyValueStore>();
    // Written only when the key is gone, so stored settings are not overwritten. Default values
    // are left out because Load gives the same ones for a missing key.
    if (!store.HasKey(GameSettings::StoreKey) && settings != GameSettings{}) Store();
}

void SettingsSystem::Change(std::string_view setting, int direction)
{
    // An unknown name ends here, before anything is applied or stored.
    if (!SettingSteps::Step(settings, setting, direction)) return;
    ApplySettings(settings, services());
    Store();
    Refresh();
}

void SettingsSystem::Refresh()
{
    // Every row is rewritten, not just the changed one; a row that is gone or has no label is
    // skipped.
    for (const Platform::Ref<SettingsRow>& row : rows)
        if (row && row->valueText)
            row->valueText->SetText(SettingSteps::Text(settings, row->setting).value_or(std::string()));
}

void SettingsSystem::Close()
{
    GameStateID back = GameStateID::Game;
    try {
        // GetLastGamestateID can throw, and then `back` keeps the Game value it started with.
        back = Bootstrap::GetLastGamestateID();
    } catch (const Platform::EngineError&) {
        // Opened before any other state was left: the game is where a player goes back to.
    }
    // Going back to Settings would open this panel again, and Loading is not a state to return a
    // player to, so both become Game.
    if (back == GameStateID::Settings || back == GameStateID::Loading) back = GameStateID::Game;
    Bootstrap::ChangeGameState(back);
}

} // namespace Ostrel
