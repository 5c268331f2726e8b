#pragma once

namespace Ostrel::Platform {

class TypeRegistry;

// Canvas, UiRect, Image, Text, Button and Joystick, and the SpriteAtlas and Sprite asset types, by
// their data-file names.
void RegisterUiTypes(TypeRegistry& registry);

} // namespace Ostrel::Platform
