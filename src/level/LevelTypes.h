#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// The two loading systems, under their data-file names.
void RegisterLevelTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
