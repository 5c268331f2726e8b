#include "framework/FrameworkRegistry.h"

#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/GameSystem.h"
#include "framework/StartupError.h"
#include "framework/UIScreen.h"

namespace Ostrel {

namespace {
FrameworkRegistry* active = nullptr;
}

// A scene's framework is made by the first of its start-ups to run (bootstrap or UI manager, in
// whichever order the scene lists them), so that is where an earlier scene's failure is forgotten;
// one start-up step must never clear the failure of another.
FrameworkRegistry::FrameworkRegistry(Platform::Scene& scene) : SceneModule(scene)
{
    active = this;
    StartupFailure::Clear();
}

FrameworkRegistry::~FrameworkRegistry()
{
    if (active == this) active = nullptr;
    // The scene is gone: its signals go with it, so the next scene starts with empty ones.
    SignalRegistry::Clear();
}

FrameworkRegistry* FrameworkRegistry::Active() { return active; }

void FrameworkRegistry::ResetEvents()
{
    saveEvent.Clear();
    gameStartEvent.Clear();
    gamePreStartEvent.Clear();
    gameEndEvent.Clear();
    stateEnterEvent.Clear();
    stateExitEvent.Clear();
}

} // namespace Ostrel
