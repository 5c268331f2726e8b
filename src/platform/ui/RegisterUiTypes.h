#pragma once

namespace Ostrel::Platform {

class TypeRegistry;

// Canvas, UiRect, Image, Text, Button and Joystick, by their data-file names.
void RegisterUiTypes(TypeRegistry& registry);

} // namespace Ostrel::Platform
