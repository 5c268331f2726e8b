#pragma once

#include "platform/reflect/FieldVisitor.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>

namespace Ostrel::Platform {

class Object;

// Per-frame hooks a component type overrides; the scene calls only those.
enum HookBits : std::uint32_t {
    HookNone = 0,
    HookUpdate = 1u << 0,
    HookLateUpdate = 1u << 1,
    HookFixedUpdate = 1u << 2,
};

// What the engine knows about a reflected type (component or asset): its name in data files, how to
// make one, how to read its declared fields, and which per-frame hooks it overrides.
struct TypeInfo {
    std::string_view name;
    std::type_index type;
    std::unique_ptr<Object> (*create)();
    void (*visitFields)(Object&, FieldVisitor&);
    std::uint32_t hooks = HookNone;
    int executionOrder = 0; // lower starts and updates first; most types leave it 0
    // Checks authored values that no single field read can judge (a box of zero size); throws
    // DataError naming the object and field. Null for types without a `void Validate() const`.
    void (*validate)(const Object&) = nullptr;
};

// Built on first use from the type itself; see OSTREL_TYPE.
template <class T>
const TypeInfo& TypeInfoOf();

} // namespace Ostrel::Platform

// Declares a reflected type inside its class body: its data-file name and its TypeInfo. The class
// must also declare `template <class V> void Fields(V& v)` (may be empty) and be default-constructible.
#define OSTREL_TYPE(T)                                                                                \
public:                                                                                              \
    static constexpr std::string_view TypeName = #T;                                                 \
    const ::Ostrel::Platform::TypeInfo& GetTypeInfo() const override                                 \
    {                                                                                                \
        return ::Ostrel::Platform::TypeInfoOf<T>();                                                  \
    }                                                                                                \
                                                                                                     \
private:

// The same, for a type whose fields refer to a type that refers back to it: the header declares
// the type's info and its source file, which sees both classes whole, defines it with
// OSTREL_TYPE_INFO(T). Neither header then needs the other.
#define OSTREL_TYPE_DECLARED(T)                                                                       \
public:                                                                                              \
    static constexpr std::string_view TypeName = #T;                                                 \
    const ::Ostrel::Platform::TypeInfo& GetTypeInfo() const override;                                \
                                                                                                     \
private:

#define OSTREL_TYPE_INFO(T)                                                                           \
    const ::Ostrel::Platform::TypeInfo& T::GetTypeInfo() const { return ::Ostrel::Platform::TypeInfoOf<T>(); }
