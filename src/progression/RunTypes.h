/*
 * Declares the registration of the run's types against a forward-declared registry.
 */
#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

void RegisterRunTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
