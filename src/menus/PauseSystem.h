#pragma once

#include "framework/GameSystemWithScreen.h"
#include "menus/PauseScreen.h"
#include "platform/core/Ref.h"
#include "platform/run/StateDumpSection.h"
#include "platform/ui/Button.h"

#include <string_view>

namespace Ostrel {

// Pausing the game: Esc, a gamepad's Start button or the window losing the focus open the pause
// overlay, and game time stands still until "Resume". "Settings" goes to the Settings state and
// comes back to the overlay; "Quit" saves and ends the run. The HUD's gear button opens the
// settings straight from play.
class PauseSystem : public GameSystemWithScreen<PauseScreen> {
    OSTREL_GAME_SYSTEM(PauseSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("gearButton", gearButton);
    }

    static constexpr std::string_view PauseHolder = "pause";

    Platform::Ref<Platform::Button> gearButton;

    void OnInit() override;
    void OnStateEnter() override;
    void OnUpdate() override;

    bool isPaused() const { return paused; }
    void Pause();
    void Resume();
    void OpenSettings();
    void Quit();

private:
    bool paused = false;
    bool backFromSettings = false; // the settings were opened from the overlay
    Platform::StateDumpSection pauseDump; // --dump-state "pause": overlay shown, focused button
};

} // namespace Ostrel
