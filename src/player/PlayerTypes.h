#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Registers the player systems under their data-file names.
void RegisterPlayerTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
