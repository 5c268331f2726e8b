#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// The clock, the enemies and what drives them.
void RegisterNightTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
