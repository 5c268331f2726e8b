#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Every game-side type the scenes and templates name: the records and configuration assets, the
// framework and the game folders. The engine's own types come from RegisterPlatformTypes.
void RegisterGameTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
