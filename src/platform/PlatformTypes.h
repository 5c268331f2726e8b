#pragma once

namespace Ostrel::Platform {

class TypeRegistry;

// Registers every reflected engine type (physics, navigation, animation, rendering, UI, input) so
// scene files can name them. The game registers its own types on top.
void RegisterPlatformTypes(TypeRegistry& registry);

} // namespace Ostrel::Platform
