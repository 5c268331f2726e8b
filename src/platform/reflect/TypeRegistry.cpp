/*
 * Keeps pointers to TypeInfo by name; an info passed to Add must outlive its use through Find.
 */
#include "platform/reflect/TypeRegistry.h"

#include "platform/core/Errors.h"

namespace Ostrel::Platform {

void TypeRegistry::Add(const TypeInfo& info)
{
    auto [it, inserted] = byName.emplace(std::string(info.name), &info);
    // Registering a type twice is harmless; only a different type under a taken name throws.
    if (!inserted && it->second->type != info.type) {
        throw ArgumentError("two types registered under the name \"" + std::string(info.name) + "\"");
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const
{
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

TypeRegistry& TypeRegistry::Global()
{
    static TypeRegistry registry;
    return registry;
}

} // namespace Ostrel::Platform
