#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Fences, towers, their health and labels, tower attack and the shot marker.
void RegisterBuildingsTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
