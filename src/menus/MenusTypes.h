#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Registers the pause and settings screens and systems under their data-file names.
void RegisterMenusTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
