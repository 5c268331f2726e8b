/*
 * Holds the two shared objects of the framework tests: the hook journal and the registry of types
 * that fixture scenes may name. Both are function-local statics, created on first use and kept
 * until the program ends. A new test type used in a scene file must also be registered here.
 */
#include "framework/FrameworkTestTypes.h"

#include "data/DataTypes.h"
#include "framework/FrameworkTypes.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"

namespace Ostrel::Testing {

std::vector<std::string>& HookJournal()
{
    // Returned by non-const reference, so tests can clear it or swap its contents out as well as
    // read it.
    static std::vector<std::string> journal;
    return journal;
}

const Platform::TypeRegistry& FrameworkTestRegistry()
{
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        Platform::RegisterRenderTypes(r);
        Platform::RegisterUiTypes(r);
        RegisterDataTypes(r);
        RegisterFrameworkTypes(r);
        r.Register<InitOnlySystem>();
        r.Register<EveryHookSystem>();
        r.Register<UpdatingSystem>();
        r.Register<FixedSystem>();
        r.Register<SilentSystem>();
        r.Register<FailingSystem>();
        r.Register<FailingInitSystem>();
        r.Register<InjectionProbeSystem>();
        r.Register<TestFinishScreen>();
        r.Register<ScreenUserSystem>();
        r.Register<RecordingInstaller>();
        return r;
    }();
    return registry;
}

} // namespace Ostrel::Testing
