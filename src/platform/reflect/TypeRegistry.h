#pragma once

#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeInfoOf.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace Ostrel::Platform {

// Maps the type names used in data files to their TypeInfo. Each layer registers its types once, at
// start-up, through an explicit function (static self-registration would be dropped by the linker
// from a static library).
class TypeRegistry {
public:
    template <class T>
    void Register()
    {
        Add(TypeInfoOf<T>());
    }
    void Add(const TypeInfo& info);
    // Null when the name is unknown.
    const TypeInfo* Find(std::string_view name) const;

    // The process-wide registry scene loading reads.
    static TypeRegistry& Global();

private:
    std::unordered_map<std::string, const TypeInfo*> byName;
};

} // namespace Ostrel::Platform
