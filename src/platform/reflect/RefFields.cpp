/*
 * Finds the reference fields of an object, including those inside lists, maps and nested structs,
 * and hands each one to a callback with its path and its target type. The search is a field
 * visitor that ignores plain values, descends into containers and keeps one path string that grows
 * on the way in and is cut back on the way out. AssignRef is the checked way to write such a
 * field, for example from within the callback.
 */
#include "platform/reflect/RefFields.h"

#include "platform/reflect/FieldPathText.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"

#include <string>

namespace Ostrel::Platform {

namespace {

// Keeps a reference to the callback, not a copy, so it must not outlive the call that created it.
class RefEnumerator final : public FieldVisitor {
public:
    explicit RefEnumerator(const std::function<void(const RefFieldInfo&)>& fn) : fn(fn) {}

    void Field(std::string_view, bool&) override {}
    void Field(std::string_view, int&) override {}
    void Field(std::string_view, unsigned&) override {}
    void Field(std::string_view, std::int64_t&) override {}
    void Field(std::string_view, float&) override {}
    void Field(std::string_view, double&) override {}
    void Field(std::string_view, std::string&) override {}
    void Field(std::string_view, glm::vec2&) override {}
    void Field(std::string_view, glm::vec3&) override {}
    void Field(std::string_view, glm::vec4&) override {}
    void Field(std::string_view, glm::quat&) override {}
    void Field(std::string_view, Color&) override {}
    void Enum(std::string_view, int&, const EnumInfo&) override {}
    void Reference(std::string_view name, RefBase& ref, const RefTarget& target) override
    {
        const std::size_t mark = Enter(name);
        // The path is complete only during the call, since it is cut back right after.
        fn(RefFieldInfo{path, ref, target});
        path.resize(mark);
    }
    void Array(std::string_view name, ArrayField& array) override
    {
        const std::size_t mark = Enter(name);
        for (std::size_t i = 0; i < array.Size(); ++i) {
            // Set anew for each element, because a nested list or map overwrites it with its own
            // indices. The element's Enter appends it before that can happen.
            pendingIndex = Bracketed(std::to_string(i));
            array.VisitElement(i, *this);
        }
        path.resize(mark);
    }
    void Map(std::string_view name, MapField& map) override
    {
        const std::size_t mark = Enter(name);
        // Enum keys appear as numbers here, so an entry may read "targets[2]" where a data file
        // uses the name.
        for (int key : map.Keys()) {
            pendingIndex = Bracketed(std::to_string(key));
            map.VisitValue(key, *this);
        }
        path.resize(mark);
    }
    void Struct(std::string_view name, StructField& value) override
    {
        const std::size_t mark = Enter(name);
        value.VisitFields(*this);
        path.resize(mark);
    }

private:
    // Appends the field's part of the path; returns the length to go back to.
    std::size_t Enter(std::string_view name)
    {
        // Restoring this length undoes whatever was appended. With path "waves", an unnamed struct
        // gives "waves[1]", its field gives "waves[1].target", and the two resizes lead back to
        // "waves".
        const std::size_t mark = path.size();
        if (name.empty()) {
            path += pendingIndex;
        } else {
            if (!path.empty()) path += '.';
            path += name;
        }
        return mark;
    }

    const std::function<void(const RefFieldInfo&)>& fn;
    std::string path;
    std::string pendingIndex;
};

} // namespace

// Components and assets carry a reflected type; for other objects, such as a SceneObject, the
// result is null.
const TypeInfo* ReflectedTypeOf(const Object& object)
{
    if (const auto* component = dynamic_cast<const Component*>(&object)) return &component->GetTypeInfo();
    if (const auto* asset = dynamic_cast<const Asset*>(&object)) return &asset->GetTypeInfo();
    return nullptr;
}

void ForEachRefField(Object& object, const TypeInfo& type, const std::function<void(const RefFieldInfo&)>& fn)
{
    RefEnumerator enumerator(fn);
    type.visitFields(object, enumerator);
}

void ForEachRefField(Object& object, const std::function<void(const RefFieldInfo&)>& fn)
{
    // An object without a reflected type is skipped silently and the callback is not called.
    if (const TypeInfo* type = ReflectedTypeOf(object)) ForEachRefField(object, *type, fn);
}

bool AssignRef(RefBase& ref, const RefTarget& target, Object* value)
{
    // A value of the wrong type is refused and the reference keeps its old target. Null passes for
    // any target type and clears the reference.
    if (value && !target.accepts(value)) return false;
    RefAccess::Set(ref, value ? value->GetHandle() : Handle{});
    return true;
}

} // namespace Ostrel::Platform
