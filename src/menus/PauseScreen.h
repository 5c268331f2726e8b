/*
 * Holds the references that make up the pause overlay and binds them to scene data; the behaviour
 * of the buttons is attached by PauseSystem.
 */
#pragma once

#include "framework/GameUIScreen.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusGroup.h"

namespace Ostrel {

// The pause overlay: "Resume", "Settings" and "Quit" over the stilled game.
class PauseScreen : public GameUIScreen {
    OSTREL_TYPE(PauseScreen)

public:
    template <class V>
    void Fields(V& v)
    {
        // The base screen's fields are visited too, since this Fields hides the inherited one.
        GameUIScreen::Fields(v);
        v("resumeButton", resumeButton);
        v("settingsButton", settingsButton);
        v("quitButton", quitButton);
        v("focus", focus);
    }

    Platform::Ref<Platform::Button> resumeButton;
    Platform::Ref<Platform::Button> settingsButton;
    Platform::Ref<Platform::Button> quitButton;
    Platform::Ref<Platform::FocusGroup> focus;
};

} // namespace Ostrel
