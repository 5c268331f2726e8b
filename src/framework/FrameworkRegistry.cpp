#include "framework/FrameworkRegistry.h"

#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/GameSystem.h"
#include "framework/UIScreen.h"

namespace Ostrel {

namespace {
FrameworkRegistry* active = nullptr;
}

FrameworkRegistry::FrameworkRegistry(Platform::Scene& scene) : SceneModule(scene) { active = this; }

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
