#pragma once

#include "framework/GameSystemWithScreen.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "progression/FinishScreen.h"

#include <string_view>

namespace Ostrel {

// The finish screen's two ways on: "Continue" plays on in the same world (the record untouched),
// "New game" wipes everything saved and starts the first scene again as a first start.
class FinishSystem : public GameSystemWithScreen<FinishScreen> {
    OSTREL_GAME_SYSTEM(FinishSystem)

public:
    static constexpr std::string_view NewGameRefusedNotice =
        "A new game could not be started: the save file cannot be changed. Your game is as it was.";

    template <class V>
    void Fields(V& v)
    {
        v("newGameButton", newGameButton);
        v("continueButton", continueButton);
    }

    static constexpr int FirstSceneIndex = 0;

    Platform::Ref<Platform::Button> newGameButton;
    Platform::Ref<Platform::Button> continueButton;

    void OnInit() override;
    // Every time the screen opens: the summary of the run as the record has it now.
    void OnStateEnter() override;
    void NewGame();
    void Continue();
    void OnDestroy() override;

private:
    int newGameListener = 0;
    int continueListener = 0;
};

} // namespace Ostrel
