#pragma once

namespace Ostrel::Platform {
class TypeRegistry;
}

namespace Ostrel {

// Registers the sound systems under their data-file names.
void RegisterSoundTypes(Platform::TypeRegistry& registry);

} // namespace Ostrel
