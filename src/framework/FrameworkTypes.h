#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Registers the framework's scene components under their data-file names.
void RegisterFrameworkTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
