/*
 * Declares the forge's registration; the registry is only forward-declared, so includers skip its
 * header.
 */
#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

void RegisterProgressionTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
