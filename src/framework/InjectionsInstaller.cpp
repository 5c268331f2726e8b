/*
 * Fills the Ref fields of the registered game systems with shared objects. Process merely
 * subscribes to the pre-start event; when it fires, Inject gathers the live systems and items from
 * the registry, adds the installer's own assets, and passes both lists to the static overloads.
 * These walk each system's fields and offer them the items in list order.
 */
#include "framework/InjectionsInstaller.h"

#include "framework/FrameworkRegistry.h"
#include "framework/GameSystem.h"
#include "platform/reflect/RefFields.h"

namespace Ostrel {

namespace {

// Only the system's own fields count; references inside its lists and nested structs are not
// fields of the system's type.
bool IsTopLevelField(std::string_view path) { return path.find_first_of(".[") == std::string_view::npos; }

// There is no early exit after a match: stopping at the first one would reverse the precedence set
// by the order of the list.
void InjectField(const Platform::RefFieldInfo& field, const std::vector<Platform::Object*>& injections)
{
    for (Platform::Object* item : injections)
        if (item && field.target.accepts(item)) Platform::AssignRef(field.ref, field.target, item);
}

} // namespace

void InjectionsInstaller::Process()
{
    // The registry's lists are read when the event fires, not here, so systems and items
    // registered in between still count.
    FrameworkRegistry::Of(scene()).gamePreStartEvent.Add([this] { Inject(); }, this);
}

void InjectionsInstaller::Inject()
{
    std::vector<GameSystem*> systems;
    for (const auto& entry : FrameworkRegistry::Of(scene()).systems)
        if (entry.system) systems.push_back(entry.system.Get());
    std::vector<Platform::Object*> injections;
    for (const auto& item : FrameworkRegistry::Of(scene()).itemsToInject)
        if (item) injections.push_back(item.Get());
    // Appended last, so an asset set on this installer replaces a registry item that fits the same
    // field.
    for (const auto& asset : additionalInjections)
        if (asset) injections.push_back(asset.Get());
    Inject(systems, injections);
}

void InjectionsInstaller::Inject(const std::vector<GameSystem*>& systems, const std::vector<Platform::Object*>& injections)
{
    if (systems.empty() || injections.empty()) return;
    Process(systems, injections);
}

void InjectionsInstaller::Process(const std::vector<GameSystem*>& systems, const std::vector<Platform::Object*>& injections)
{
    for (GameSystem* system : systems) {
        // Covers fields declared in base classes, such as the screen of GameSystemWithScreen,
        // which are reported separately from the concrete class's own.
        system->ForEachBaseRefField([&](const Platform::RefFieldInfo& field) { InjectField(field, injections); });
        Platform::ForEachRefField(*system, [&](const Platform::RefFieldInfo& field) {
            if (IsTopLevelField(field.path)) InjectField(field, injections);
        });
    }
}

} // namespace Ostrel
