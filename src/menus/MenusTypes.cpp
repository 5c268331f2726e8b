/*
 * Hands the menu screens, the settings row and the two menu systems to the registry; a further
 * menu type needs its own Register line here.
 */
#include "menus/MenusTypes.h"

#include "menus/PauseScreen.h"
#include "menus/PauseSystem.h"
#include "menus/SettingsRow.h"
#include "menus/SettingsScreen.h"
#include "menus/SettingsSystem.h"
#include "platform/reflect/TypeRegistry.h"

namespace Ostrel {

void RegisterMenusTypes(Platform::TypeRegistry& registry)
{
    registry.Register<PauseScreen>();
    registry.Register<SettingsScreen>();
    registry.Register<SettingsRow>();
    registry.Register<PauseSystem>();
    registry.Register<SettingsSystem>();
}

} // namespace Ostrel
