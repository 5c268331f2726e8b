#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// The zone-unlocking types of the buildings folder; the fences and towers register on their own.
void RegisterZoneTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
