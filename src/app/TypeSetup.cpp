#include "app/TypeSetup.h"

#include "level/GameTypes.h"
#include "platform/input/RegisterInputTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"

#include <mutex>

namespace Ostrel::App {

void RegisterAllTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = Platform::TypeRegistry::Global();
        Platform::RegisterRenderTypes(registry);
        Platform::RegisterUiTypes(registry);
        Platform::RegisterInputTypes(registry);
        RegisterGameTypes(registry);
    });
}

} // namespace Ostrel::App
