#pragma once

#include "framework/GameUIScreen.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusGroup.h"

namespace Ostrel {

// The settings panel, open while the game is in the Settings state. Its rows (SettingsRow
// components under it) are found when it is first driven.
class SettingsScreen : public GameUIScreen {
    OSTREL_TYPE(SettingsScreen)

public:
    template <class V>
    void Fields(V& v)
    {
        GameUIScreen::Fields(v);
        v("backButton", backButton);
        v("focus", focus);
    }

    Platform::Ref<Platform::Button> backButton;
    Platform::Ref<Platform::FocusGroup> focus;
};

} // namespace Ostrel
