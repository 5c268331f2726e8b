/*
 * Fills the type registry it is given with the framework's component classes, then installs the
 * formatter for the saved record, so one call sets up both.
 */
#include "framework/FrameworkTypes.h"

#include "framework/Bootstrap.h"
#include "framework/CameraInstaller.h"
#include "framework/GameStateComponent.h"
#include "framework/GameStateInstaller.h"
#include "framework/GameUIScreen.h"
#include "framework/InjectionsInstaller.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SavedRecord.h"
#include "framework/ScreenNotice.h"
#include "framework/UIManager.h"
#include "framework/UIScreen.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

// A component class added to the framework needs its own line here; registering a base such as
// UIScreen does not stand in for GameUIScreen, which has its own entry.
void RegisterFrameworkTypes(Platform::TypeRegistry& registry)
{
    registry.Register<Bootstrap>();
    registry.Register<GameStateComponent>();
    registry.Register<GameStateInstaller>();
    registry.Register<PlayerDataInstaller>();
    registry.Register<InjectionsInstaller>();
    registry.Register<CameraInstaller>();
    registry.Register<UIManager>();
    registry.Register<UIScreen>();
    registry.Register<GameUIScreen>();
    registry.Register<ScreenNotice>();
    // `save show` and the state dump read the record through the framework, which knows it.
    InstallSavedRecordFormatter();
}

} // namespace Ostrel
