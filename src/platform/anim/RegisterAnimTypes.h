#pragma once

namespace Ostrel::Platform {

class TypeRegistry;

// Animator, by its data-file name.
void RegisterAnimTypes(TypeRegistry& registry);

} // namespace Ostrel::Platform
