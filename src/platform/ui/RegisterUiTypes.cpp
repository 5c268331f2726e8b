/*
 * Adds the UI component types and the sprite asset types to the registry passed in. A further UI
 * type that data files are to name needs its own include and Register line here.
 */
#include "platform/ui/RegisterUiTypes.h"

#include "platform/reflect/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusGroup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace Ostrel::Platform {

void RegisterUiTypes(TypeRegistry& registry)
{
    registry.Register<Canvas>();
    registry.Register<UiRect>();
    registry.Register<Image>();
    registry.Register<Text>();
    registry.Register<Button>();
    registry.Register<Joystick>();
    registry.Register<FocusGroup>();
    registry.Register<SpriteAtlas>();
    registry.Register<Sprite>();
}

} // namespace Ostrel::Platform
