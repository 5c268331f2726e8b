/*
 * Shows and hides the pause overlay and keeps the engine's pause in step with it. OnInit connects
 * the buttons, OnUpdate watches the input during play and calls Pause, and Resume undoes it. The
 * `paused` flag stays set through a visit to the Settings state, which is how OnStateEnter knows
 * that the overlay may have to come back.
 */
#include "menus/PauseSystem.h"

#include "framework/Bootstrap.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/input/InputModule.h"
#include "platform/run/StateDump.h"
#include "platform/loop/Engine.h"
#include "platform/run/RunControl.h"

#include <SDL2/SDL_gamecontroller.h>

namespace Ostrel {

void PauseSystem::OnInit()
{
    if (!screen) throw Platform::EngineError(Path() + ": no PauseScreen is registered for the pause system");
    if (screen->resumeButton) screen->resumeButton->AddListener([this] { Resume(); });
    if (screen->settingsButton) screen->settingsButton->AddListener([this] { OpenSettings(); });
    if (screen->quitButton) screen->quitButton->AddListener([this] { Quit(); });
    if (screen->focus) screen->focus->onBack = [this] { Resume(); };
    if (gearButton) gearButton->AddListener([this] {
        // From the gear button the player was in play, so `paused` is false and coming back leads
        // straight to the game.
        backFromSettings = false;
        Bootstrap::ChangeGameState(GameStateID::Settings);
    });

    // The callback holds a Ref instead of a bare pointer, so it can see that the system is gone
    // and report null.
    Platform::Ref<PauseSystem> self(this);
    pauseDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "pause", [self]() -> nlohmann::ordered_json {
        if (!self) return nullptr;
        const Platform::Button* focused = self->screen && self->screen->focus ? self->screen->focus->focused() : nullptr;
        return {{"paused", self->paused},
                {"focused", focused ? nlohmann::ordered_json(focused->sceneObject().name()) : nlohmann::ordered_json()}};
    });
}

void PauseSystem::OnStateEnter()
{
    // Leaving the state closed every screen; a player who went to the settings from the overlay
    // comes back to it.
    if (!paused) return;
    // Coming back from the settings only the screen has to reopen, because the engine pause taken
    // in Pause was never released. Any other way in drops the pause.
    if (backFromSettings) screen->Open();
    else Resume();
    backFromSettings = false;
}

void PauseSystem::OnUpdate()
{
    // While paused, these inputs do nothing here; the overlay is closed by its Resume button or
    // the focus group's onBack.
    if (paused) return;
    const auto& input = scene().Module<Platform::InputModule>();
    if (input.GetKeyDown(SDLK_ESCAPE) || input.GetKeyDown(SDLK_AC_BACK) ||
        input.GetGamepadButtonDown(SDL_CONTROLLER_BUTTON_START) || input.FocusLostThisFrame())
        Pause();
}

void PauseSystem::Pause()
{
    if (paused) return;
    paused = true;
    // Without an engine the overlay still opens, but no clock is stopped.
    if (Platform::Engine* engine = scene().engine()) engine->SetPaused(PauseHolder, true);
    // Whatever was held (a walk, a press on a 3D button) lets go under the overlay.
    scene().Module<Platform::InputModule>().ReleaseAll();
    screen->Open();
    if (screen->focus) screen->focus->FocusFirst();
}

void PauseSystem::Resume()
{
    paused = false;
    // Cleared so that a later entry to the state does not mistake this pause for a return from the
    // settings.
    backFromSettings = false;
    screen->Close();
    if (Platform::Engine* engine = scene().engine()) engine->SetPaused(PauseHolder, false);
}

void PauseSystem::OpenSettings()
{
    // `paused` is left true on purpose: together with this flag it brings the overlay back in
    // OnStateEnter.
    backFromSettings = true;
    Bootstrap::ChangeGameState(GameStateID::Settings);
}

void PauseSystem::Quit()
{
    // The save comes before the quit request, so the run does not end with unsaved progress.
    Bootstrap::SaveGame();
    services().Get<Platform::RunControl>().RequestQuit(0);
}

} // namespace Ostrel
