#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// The scene components that every game system reads: level objects, markers, trigger listeners.
void RegisterWorldTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
