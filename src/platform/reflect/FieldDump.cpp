/*
 * Turns live objects into JSON by running their declared field visit with a visitor that writes
 * instead of reads. DumpFields picks the form by the object's kind, and DumpSceneObject walks an
 * object, its components and, on request, its children, calling back into DumpFields for each
 * component. References are written as short texts by DescribeReference and not followed, so
 * objects that refer to each other do not make the dump loop. The visitor interface takes mutable
 * references, which is why dumping needs a non-const Object although the dumper assigns nothing to
 * the fields.
 */
#include "platform/reflect/FieldDump.h"

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/reflect/FieldVisitor.h"

#include <charconv>
#include <string_view>

namespace Ostrel::Platform {

using nlohmann::json;

namespace {

// The shortest text that reads back as the same float, so 0.1f dumps as 0.1 and not as the
// double 0.10000000149011612.
json FloatJson(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Starts as the plain widened value, which from_chars leaves in place if it cannot parse the
    // text.
    double widened = value;
    std::from_chars(buffer, result.ptr, widened);
    return widened;
}

// Reads `count` floats lying one after another from `values`; callers pass the address of a
// vector's x, relying on glm keeping the components adjacent.
json VectorJson(const float* values, int count)
{
    json out = json::array();
    for (int i = 0; i < count; ++i) out.push_back(FloatJson(values[i]));
    return out;
}

// Writes each visited value into the JSON node that `current` points at. Containers build their
// own node, redirect `current` to it with Into while their contents are visited, and then Put the
// finished node into the enclosing one.
class JsonDumper final : public FieldVisitor {
public:
    explicit JsonDumper(json& out) : current(&out) {}

    void Field(std::string_view name, bool& value) override { Put(name, value); }
    void Field(std::string_view name, int& value) override { Put(name, value); }
    void Field(std::string_view name, unsigned& value) override { Put(name, value); }
    void Field(std::string_view name, std::int64_t& value) override { Put(name, value); }
    void Field(std::string_view name, float& value) override { Put(name, FloatJson(value)); }
    void Field(std::string_view name, double& value) override { Put(name, value); }
    void Field(std::string_view name, std::string& value) override { Put(name, value); }
    void Field(std::string_view name, glm::vec2& value) override { Put(name, VectorJson(&value.x, 2)); }
    void Field(std::string_view name, glm::vec3& value) override { Put(name, VectorJson(&value.x, 3)); }
    void Field(std::string_view name, glm::vec4& value) override { Put(name, VectorJson(&value.x, 4)); }
    void Field(std::string_view name, glm::quat& value) override
    {
        // Rotations are dumped as three Euler angles, the same shape JsonReader takes for a
        // quaternion field.
        const glm::vec3 euler = QuatToEuler(value);
        Put(name, VectorJson(&euler.x, 3));
    }
    void Field(std::string_view name, Color& value) override
    {
        // Copied out by name so the order is r, g, b, a however Color lays out its members.
        const float channels[4] = {value.r, value.g, value.b, value.a};
        Put(name, VectorJson(channels, 4));
    }
    void Enum(std::string_view name, int& value, const EnumInfo& info) override
    {
        const std::string_view label = info.NameOf(value);
        // A value without a name, such as a combination or an enum that has no names, falls back
        // to its number.
        if (label.empty()) {
            Put(name, value);
        } else {
            Put(name, std::string(label));
        }
    }
    void Reference(std::string_view name, RefBase& ref, const RefTarget&) override
    {
        Put(name, DescribeReference(ref.GetObject()));
    }
    void Array(std::string_view name, ArrayField& array) override
    {
        json list = json::array();
        for (std::size_t i = 0; i < array.Size(); ++i) {
            json element;
            // The element is visited with an empty name, so Put overwrites `element` itself. For a
            // list {4, 7} the slot becomes 4, then 7, and the list ends as [4, 7].
            Into(element, [&] { array.VisitElement(i, *this); });
            list.push_back(std::move(element));
        }
        Put(name, std::move(list));
    }
    void Map(std::string_view name, MapField& map) override
    {
        json object = json::object();
        const EnumInfo* keyNames = map.KeyEnum();
        for (int key : map.Keys()) {
            json value;
            Into(value, [&] { map.VisitValue(key, *this); });
            // JSON keys must be text: an enum key uses its name when it has one, and other keys
            // use their decimal form, so key 3 becomes "3".
            const std::string_view label = keyNames ? keyNames->NameOf(key) : std::string_view{};
            object[label.empty() ? std::to_string(key) : std::string(label)] = std::move(value);
        }
        Put(name, std::move(object));
    }
    void Struct(std::string_view name, StructField& value) override
    {
        json object = json::object();
        Into(object, [&] { value.VisitFields(*this); });
        Put(name, std::move(object));
    }

private:
    // Points `current` at `target` for the length of `visit` and then back. The saved pointer
    // lives on the call stack, so containers nest to any depth; `target` must stay in place until
    // `visit` returns.
    template <class F>
    void Into(json& target, F&& visit)
    {
        json* saved = current;
        current = &target;
        visit();
        current = saved;
    }
    // Unnamed values (array elements, map values) replace the slot being filled.
    void Put(std::string_view name, json value)
    {
        if (name.empty()) {
            *current = std::move(value);
        } else {
            (*current)[std::string(name)] = std::move(value);
        }
    }

    json* current;
};

json DumpReflected(Object& object, const TypeInfo& type)
{
    json out = json::object();
    // The type name goes in beside the fields, at the same level, since the dumper writes straight
    // into `out`.
    out["type"] = std::string(type.name);
    JsonDumper dumper(out);
    type.visitFields(object, dumper);
    return out;
}

std::string ObjectReferenceText(const SceneObject& object)
{
    // With neither scene nor parent the object is the root of a template, which is named instead
    // of given a path. A child inside a template has a parent and takes the Path() branch.
    if (!object.scene() && !object.parent()) return "template:" + object.name();
    return object.Path();
}

} // namespace

json DescribeReference(const Object* target)
{
    // Becomes JSON null, which JsonReader reads back as a cleared reference.
    if (!target) return nullptr;
    if (const auto* object = dynamic_cast<const SceneObject*>(target)) return ObjectReferenceText(*object);
    // A Transform is written as its object's path alone, without the ":Type" suffix that
    // components get.
    if (const auto* transform = dynamic_cast<const Transform*>(target)) return ObjectReferenceText(transform->sceneObject());
    if (const auto* component = dynamic_cast<const Component*>(target)) {
        // Attachment is tested first because a detached component has no owner whose path could be
        // asked for.
        const std::string owner = component->IsAttached() ? component->sceneObject().Path() : std::string("<detached>");
        return owner + ":" + std::string(component->GetTypeInfo().name);
    }
    if (const auto* asset = dynamic_cast<const Asset*>(target)) return "asset:" + asset->path();
    return "<object>";
}

json DumpFields(Object& object)
{
    if (auto* component = dynamic_cast<Component*>(&object)) {
        json out = DumpReflected(*component, component->GetTypeInfo());
        // Written just for disabled components, so a missing "enabled" key means enabled.
        if (!component->enabled()) out["enabled"] = false;
        return out;
    }
    if (auto* asset = dynamic_cast<Asset*>(&object)) return DumpReflected(*asset, asset->GetTypeInfo());
    if (auto* sceneObject = dynamic_cast<SceneObject*>(&object)) return DumpSceneObject(*sceneObject);
    return json::object();
}

json DumpSceneObject(const SceneObject& object, bool recursive)
{
    json out = json::object();
    out["name"] = object.name();
    out["tag"] = object.tag();
    const Scene* scene = object.scene();
    const std::string& layerName =
        scene ? scene->settings().layers[static_cast<std::size_t>(object.layer())] : std::string();
    // Empty when the object is in no scene or its layer has no name there; the layer number is
    // written instead.
    if (layerName.empty()) {
        out["layer"] = object.layer();
    } else {
        out["layer"] = layerName;
    }
    out["active"] = object.activeSelf();
    const Transform& t = object.transform();
    const glm::vec3 position = t.localPosition();
    const glm::vec3 euler = t.localEulerAngles();
    const glm::vec3 scale = t.localScale();
    out["transform"] = {{"position", VectorJson(&position.x, 3)},
                        {"rotation", VectorJson(&euler.x, 3)},
                        {"scale", VectorJson(&scale.x, 3)}};
    json components = json::array();
    // Components take the first branch of DumpFields, so this does not come back to
    // DumpSceneObject for the same object.
    for (const auto& component : object.components()) components.push_back(DumpFields(*component));
    out["components"] = std::move(components);
    if (recursive) {
        json children = json::array();
        for (const auto& child : object.children()) children.push_back(DumpSceneObject(*child, true));
        out["children"] = std::move(children);
    }
    return out;
}

} // namespace Ostrel::Platform
