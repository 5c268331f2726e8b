#pragma once

namespace Ostrel::Platform {

class TypeRegistry;

// InputSettings, by its data-file name.
void RegisterInputTypes(TypeRegistry& registry);

} // namespace Ostrel::Platform
