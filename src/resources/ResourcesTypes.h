#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Registers the resource systems and components under their data-file names.
void RegisterResourcesTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
