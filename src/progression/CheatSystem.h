#pragma once

#include "data/signals/RefreshResourcesSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/core/SceneObject.h"

#include <memory>

namespace Ostrel {

// Development controls that grant resources. They exist only in a run started with --cheats: in a
// normal game the panel stays hidden and no button is wired, so nothing can press them.
//
// Three presses of `cheatButton` within one reset period fold the grant buttons away or back.
class CheatSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(CheatSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("stoneCount", stoneCount);
        v("woodCount", woodCount);
        v("goldCount", goldCount);
        v("cheatPanel", cheatPanel);
        v("grantButtons", grantButtons);
        v("cheatButton", cheatButton);
        v("addStonesButton", addStonesButton);
        v("addWoodsButton", addWoodsButton);
        v("addGoldButton", addGoldButton);
        v("addAllButton", addAllButton);
        v("timeToReset", timeToReset);
        v("clickForActivate", clickForActivate);
    }

    static constexpr float ResetPeriod = 0.5f;

    int stoneCount = 100;
    int woodCount = 100;
    int goldCount = 100;
    Platform::Ref<Platform::SceneObject> cheatPanel;   // everything of the cheats on screen
    Platform::Ref<Platform::SceneObject> grantButtons; // the row the cheat button folds
    Platform::Ref<Platform::Button> cheatButton;
    Platform::Ref<Platform::Button> addStonesButton;
    Platform::Ref<Platform::Button> addWoodsButton;
    Platform::Ref<Platform::Button> addGoldButton;
    Platform::Ref<Platform::Button> addAllButton;
    float timeToReset = ResetPeriod;
    int clickForActivate = 3;
    int currentClicks = 0;

    void OnInit() override;
    void OnUpdate() override;
    void ClickButton();
    void AddStones();
    void AddWoods();
    void AddGold();
    void AddAllResources();

    bool enabledByRun() const { return cheatsOn; }

private:
    void Grant(EResources res, int amount);

    std::shared_ptr<RefreshResourcesSignal> refreshResourcesSignal;
    bool cheatsOn = false;
};

} // namespace Ostrel
