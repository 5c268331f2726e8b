#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// The level's components and its two loading systems, under their data-file names.
void RegisterLevelTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
