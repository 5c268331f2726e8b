#pragma once

#include "platform/reflect/FieldVisitor.h"
#include "platform/reflect/TypeInfo.h"

#include <functional>
#include <string_view>

namespace Ostrel::Platform {

// One reference field met by ForEachRefField: where it is ("player", "targets[2]", "settings.sun"),
// the field itself and what it may point at.
struct RefFieldInfo {
    std::string_view path;
    RefBase& ref;
    const RefTarget& target;
};

// Calls `fn` for every Ref field that the type declares, in declaration order, including those inside
// nested structs, lists and maps. This is all that injection by field type needs: the target says
// whether an item fits (`target.accepts`), and AssignRef sets the field.
void ForEachRefField(Object& object, const TypeInfo& type, const std::function<void(const RefFieldInfo&)>& fn);
// The same for a component or an asset, through its own GetTypeInfo(); other objects have no fields.
void ForEachRefField(Object& object, const std::function<void(const RefFieldInfo&)>& fn);

// Points `ref` at `value` if the field accepts it (null always fits); false leaves it unchanged.
bool AssignRef(RefBase& ref, const RefTarget& target, Object* value);

// The reflected type of a component or asset; null for other objects.
const TypeInfo* ReflectedTypeOf(const Object& object);

} // namespace Ostrel::Platform
