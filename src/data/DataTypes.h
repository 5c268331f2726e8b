#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Registers the configuration asset types under their data-file names.
void RegisterDataTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
