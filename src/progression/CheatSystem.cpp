/*
 * Grants wood, stone and gold from on-screen buttons when the run's development mode has cheats
 * on. OnInit settles that once and wires the buttons only then. A press on a grant button goes
 * through Grant, which changes the player record and announces the resource, and the handler then
 * saves.
 */
#include "progression/CheatSystem.h"

#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "framework/DevelopmentMode.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/ui/Button.h"

namespace Ostrel {

namespace {

// Skips an unset button. The listener holds a Ref to the system, not a bare pointer, so a press
// after the system is gone does nothing.
void Wire(const Platform::Ref<Platform::Button>& button, CheatSystem& system, void (CheatSystem::*method)())
{
    if (!button) return;
    Platform::Ref<CheatSystem> self(system);
    button->AddListener([self, method] {
        if (self) ((*self.Get()).*method)();
    });
}

} // namespace

void CheatSystem::OnInit()
{
    refreshResourcesSignal = SignalRegistry::Get<RefreshResourcesSignal>();
    // A normal game installs no development mode at all.
    cheatsOn = services().IsInstalled<DevelopmentMode>() && services().Get<DevelopmentMode>().cheats;
    if (cheatPanel) cheatPanel->SetActive(cheatsOn);
    if (!cheatsOn) return;
    Wire(cheatButton, *this, &CheatSystem::ClickButton);
    Wire(addStonesButton, *this, &CheatSystem::AddStones);
    Wire(addWoodsButton, *this, &CheatSystem::AddWoods);
    Wire(addGoldButton, *this, &CheatSystem::AddGold);
    Wire(addAllButton, *this, &CheatSystem::AddAllResources);
}

void CheatSystem::OnUpdate()
{
    timeToReset -= Platform::Time::deltaTime();
    // The windows run back to back and do not start at the first press, so three quick presses
    // that straddle a reset do not count together.
    if (timeToReset <= 0.0f) {
        timeToReset = ResetPeriod;
        currentClicks = 0;
    }
}

void CheatSystem::ClickButton()
{
    if (!cheatsOn) return;
    if (++currentClicks < clickForActivate) return;
    currentClicks = 0;
    if (grantButtons) grantButtons->SetActive(!grantButtons->activeSelf());
}

// Points at the optional counter itself, so that an empty one can be filled before the amount is
// added.
void CheatSystem::Grant(EResources res, int amount)
{
    std::optional<PlayerResource>* counter = nullptr;
    switch (res) {
    case EResources::wood: counter = &player->woods; break;
    case EResources::stone: counter = &player->stones; break;
    case EResources::gold: counter = &player->gold; break;
    }
    if (!*counter) *counter = PlayerResource{};
    (*counter)->count += static_cast<float>(amount);
    refreshResourcesSignal->Dispatch(res);
}

void CheatSystem::AddStones()
{
    Grant(EResources::stone, stoneCount);
    Bootstrap::SaveGame();
}

void CheatSystem::AddWoods()
{
    Grant(EResources::wood, woodCount);
    Bootstrap::SaveGame();
}

void CheatSystem::AddGold()
{
    Grant(EResources::gold, goldCount);
    Bootstrap::SaveGame();
}

void CheatSystem::AddAllResources()
{
    // Each grant sends its own refresh signal, but one save covers all three.
    Grant(EResources::stone, stoneCount);
    Grant(EResources::wood, woodCount);
    Grant(EResources::gold, goldCount);
    Bootstrap::SaveGame();
}

} // namespace Ostrel
