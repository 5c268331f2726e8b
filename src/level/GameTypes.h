#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Every type the game's scenes and templates name, from the engine services they use (physics,
// navigation, animation) through the records and configuration assets and the framework to the game
// folders. Registering a type twice is harmless, so
// the app may also register the lower layers itself.
void RegisterGameTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
