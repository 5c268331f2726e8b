/*
 * Registers the platform's types, then the game's; call_once makes concurrent callers wait for the
 * first and turns later calls into no-ops.
 */
#include "app/TypeSetup.h"

#include "app/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/reflect/TypeRegistry.h"

#include <mutex>

namespace Ostrel::App {

void RegisterAllTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = Platform::TypeRegistry::Global();
        Platform::RegisterPlatformTypes(registry);
        RegisterGameTypes(registry);
    });
}

} // namespace Ostrel::App
