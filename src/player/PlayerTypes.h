#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Registers the player's systems and components under their data-file names.
void RegisterPlayerTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
