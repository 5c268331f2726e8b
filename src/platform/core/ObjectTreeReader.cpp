/*
 * Turns JSON nodes into detached object trees, then fills their components' fields. Build walks
 * each node depth first: it creates or clones objects, applies names, tags, layers and transforms
 * at once, and queues component JSON in pending. ReadFields works through that queue with the
 * reader itself as resolver, so Resolve can search roots or start at holder, and then validates
 * the trees. The queue holds raw pointers, so the trees and the JSON given to Build must both stay
 * alive until ReadFields returns. Path lookups throw FieldValueError, which carries no file name.
 */
#include "platform/core/ObjectTreeReader.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectCloner.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Transform.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace Ostrel::Platform {

using nlohmann::json;

namespace {

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> allowed)
{
    for (std::string_view a : allowed)
        if (a == key) return true;
    return false;
}

// A message shows this much of an authored text (a 50 MB name must not come back in full).
constexpr std::size_t ShownLength = 80;

std::string Shortened(std::string_view text, std::size_t length = ShownLength)
{
    if (text.size() <= length) return std::string(text);
    return std::string(text.substr(0, length)) + "...";
}

std::string Quoted(std::string_view text) { return '"' + Shortened(text) + '"'; }

} // namespace

ObjectTreeReader::ObjectTreeReader(std::string fileName, const ProjectSettings& settings, TemplateLibrary& templates,
                                   AssetLibrary& assets, const TypeRegistry& registry)
    : file(std::move(fileName)), settings(settings), templates(templates), assets(assets), types(registry)
{}

std::string ObjectTreeReader::Where(const SceneObject& object) const
{
    return file + ": " + Shortened(object.Path(), 2 * ShownLength);
}

void ObjectTreeReader::Fail(const SceneObject& object, const std::string& problem) const
{
    throw DataError(Where(object) + ": " + problem);
}

// onRoot runs between the two steps: the root then has its name and, for an instance, the cloned
// subtree, but none of the node's own attributes, components or children. Several Build calls may
// precede one ReadFields, since each only appends to pending.
std::unique_ptr<SceneObject> ObjectTreeReader::Build(const json& node, std::string_view defaultName,
                                                     const std::function<void(SceneObject&)>& onRoot)
{
    std::unique_ptr<SceneObject> root = CreateBare(node, nullptr, defaultName);
    if (onRoot) onRoot(*root);
    Fill(*root, node);
    return root;
}

// The new object has no parent yet; parent serves only the path in error messages. An explicit
// "name" beats defaultName. With neither, a plain object is refused, while an instance keeps the
// name its clone brought from the template.
std::unique_ptr<SceneObject> ObjectTreeReader::CreateBare(const json& node, const SceneObject* parent, std::string_view defaultName)
{
    const std::string parentPath = parent ? parent->Path() : std::string();
    if (!node.is_object()) {
        throw DataError(file + ": " + (parentPath.empty() ? "/" : parentPath) + ": expected an object, got " + DescribeJson(node));
    }
    std::string name(defaultName);
    if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            throw DataError(file + ": " + parentPath + "/" + DescribeJson(*it) + ": name: expected a non-empty string");
        }
        name = it->get<std::string>();
    }
    // '/' and ':' separate path parts and type names in Walk, ApplyOverrides and Resolve, so a
    // name holding one could not be referred to. defaultName passes through the same test.
    if (name.find('/') != std::string::npos || name.find(':') != std::string::npos) {
        throw DataError(file + ": " + parentPath + "/" + name + ": an object name may not contain '/' or ':'");
    }

    auto instanceIt = node.find("instance");
    if (instanceIt == node.end()) {
        if (name.empty()) throw DataError(file + ": " + parentPath + "/<unnamed>: missing \"name\"");
        return std::make_unique<SceneObject>(name);
    }
    const std::string shownPath = parentPath + "/" + (name.empty() ? std::string("<instance>") : name);
    if (!instanceIt->is_string()) {
        throw DataError(file + ": " + shownPath + ": instance: expected a template name, got " + DescribeJson(*instanceIt));
    }
    const std::string& templateName = instanceIt->get_ref<const std::string&>();
    SceneObject* source = templates.Find(templateName);
    if (!source) {
        throw DataError(file + ": " + shownPath + ": no template " + Quoted(templateName) + " (no file " +
                        templates.FileName(templateName) + ")");
    }
    // Find also returns a template whose own build is still running, which means this node lies
    // inside it. Cloning it here would copy a half-built tree, so the test must come before Clone.
    if (!templates.IsComplete(templateName)) {
        throw DataError(file + ": " + shownPath + ": template " + Quoted(templateName) +
                        " is instanced inside itself (directly or through other templates)");
    }
    std::unique_ptr<SceneObject> clone = ObjectCloner::Clone(*source);
    if (!name.empty()) clone->SetName(name);
    return clone;
}

// Order matters. Overrides run before this node's own components and children are added, so their
// paths and types match against what the template brought, not against additions in the same node.
void ObjectTreeReader::Fill(SceneObject& object, const json& node)
{
    const bool instance = node.contains("instance");
    // Unknown keys are refused before any value is applied. "overrides" is known only beside
    // "instance", so the later step needs no test for that.
    for (const auto& [key, value] : node.items()) {
        const bool known = IsOneOf(key, {"name", "tag", "layer", "active", "transform", "components", "children"}) ||
                           (instance && IsOneOf(key, {"instance", "overrides"}));
        if (!known) {
            Fail(object, "unknown key " + Quoted(key) +
                             (instance ? " (an instance has: instance, name, tag, layer, active, transform, overrides, "
                                         "components, children)"
                                       : " (an object has: name, tag, layer, active, transform, components, children)"));
        }
    }
    ApplyAttributes(object, node, false);
    if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(object, *it);
    if (auto it = node.find("components"); it != node.end()) AddComponents(object, *it);
    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) Fail(object, "children: expected a list of objects, got " + DescribeJson(*it));
        for (const json& childNode : *it) {
            // The child is attached before it is filled, so that Path() can include its ancestors
            // in errors from deeper down. For an instance, these children join the cloned ones.
            SceneObject& child = object.AddChild(CreateBare(childNode, &object, {}));
            Fill(child, childNode);
        }
    }
}

// A missing key leaves the present value alone, which for an instance is the one cloned from the
// template. overrideEntry changes nothing but the prefix of the type-error messages.
void ObjectTreeReader::ApplyAttributes(SceneObject& object, const json& node, bool overrideEntry)
{
    const std::string prefix = overrideEntry ? "SceneObject." : "";
    if (auto it = node.find("tag"); it != node.end()) {
        if (!it->is_string()) Fail(object, prefix + "tag: expected a tag name, got " + DescribeJson(*it));
        const std::string& tag = it->get_ref<const std::string&>();
        if (!settings.HasTag(tag)) Fail(object, "unknown tag " + Quoted(tag) + " (not among the project's tags)");
        object.SetTag(tag);
    }
    if (auto it = node.find("layer"); it != node.end()) {
        if (!it->is_string()) Fail(object, prefix + "layer: expected a layer name, got " + DescribeJson(*it));
        const std::string& layer = it->get_ref<const std::string&>();
        // Files name layers, objects store the index: with "Default" and "Player" in slots 0 and
        // 1, "Player" becomes 1. An unknown name gives -1, which must not reach SetLayer.
        const int index = settings.LayerIndex(layer);
        if (index < 0) Fail(object, "unknown layer " + Quoted(layer) + " (not among the project's layers)");
        object.SetLayer(index);
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean()) Fail(object, prefix + "active: expected true or false, got " + DescribeJson(*it));
        object.SetActive(it->get<bool>());
    }
    if (auto it = node.find("transform"); it != node.end()) ApplyTransform(object, *it);
}

// Only the keys present are written, so {"position": [0, 1, 0]} on an instance moves it and keeps
// the template's rotation and scale.
void ObjectTreeReader::ApplyTransform(SceneObject& object, const json& node)
{
    if (!node.is_object()) Fail(object, "transform: expected {\"position\", \"rotation\", \"scale\"}, got " + DescribeJson(node));
    // A number past float range would become an infinite (and then NaN) pose, not an error.
    auto component = [&](const char* key, const json& value, const json& whole) {
        const double number = value.get<double>();
        // Written as a negated <= so that NaN, for which <= is false, is refused too. 1e39 fails
        // because a float ends near 3.4e38.
        if (!(std::abs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
            Fail(object, std::string("transform.") + key + ": " + DescribeJson(whole) + " is out of range for a float");
        return static_cast<float>(number);
    };
    auto vector3 = [&](const char* key, const json& value) {
        if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() || !value[2].is_number()) {
            Fail(object, std::string("transform.") + key + ": expected [x, y, z], got " + DescribeJson(value));
        }
        return glm::vec3(component(key, value[0], value), component(key, value[1], value), component(key, value[2], value));
    };
    Transform& t = object.transform();
    for (const auto& [key, value] : node.items()) {
        if (key == "position") {
            t.SetLocalPosition(vector3("position", value));
        } else if (key == "rotation") {
            t.SetLocalEulerAngles(vector3("rotation", value));
        } else if (key == "scale") {
            t.SetLocalScale(value.is_number() ? glm::vec3(component("scale", value, value)) : vector3("scale", value));
        } else {
            Fail(object, "transform: unknown key " + Quoted(key) + " (a transform has: position, rotation, scale)");
        }
    }
}

// Creates and attaches the components now but leaves their fields for ReadFields, since a field
// may refer to an object further down the file that does not exist yet.
void ObjectTreeReader::AddComponents(SceneObject& object, const json& list)
{
    if (!list.is_array()) Fail(object, "components: expected a list, got " + DescribeJson(list));
    for (const json& entry : list) {
        if (!entry.is_object()) Fail(object, "components: expected {\"type\": ..., fields}, got " + DescribeJson(entry));
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string()) Fail(object, "a component without \"type\"");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = types.Find(typeName);
        if (!type) Fail(object, "unknown component type " + Quoted(typeName));
        std::unique_ptr<Object> made = type->create();
        auto* component = dynamic_cast<Component*>(made.get());
        if (!component) Fail(object, Quoted(typeName) + " is not a component type");
        // Until here made owned the object, so the failed cast above frees it. The raw component
        // pointer stays valid after ownership moves into the scene object, and the queue keeps it.
        made.release();
        std::unique_ptr<Component> owned(component);
        if (auto it = entry.find("enabled"); it != entry.end()) {
            if (!it->is_boolean()) Fail(object, typeName + ".enabled: expected true or false, got " + DescribeJson(*it));
            owned->SetEnabled(it->get<bool>());
        }
        object.AttachComponent(std::move(owned));
        pending.push_back({component, &entry, true});
    }
}

// Works on the cloned objects, so the template keeps its values. Tag, layer, active, transform and
// enabled take effect at once; other component fields are queued, because they may hold
// references.
void ObjectTreeReader::ApplyOverrides(SceneObject& instance, const json& overrides)
{
    if (!overrides.is_object()) Fail(instance, "overrides: expected an object, got " + DescribeJson(overrides));
    for (const auto& [key, value] : overrides.items()) {
        const std::string where = "overrides." + Quoted(key) + ": ";
        // "Type" is a component of the instance root; "Child/Path:Type" one further down.
        const std::size_t colon = key.rfind(':');
        // "Frame/Door:Light" gives path "Frame/Door" and type "Light"; plain "Light" gives an
        // empty path and stays at the instance. "Frame:" has an empty type and is refused.
        const std::string_view path = colon == std::string::npos ? std::string_view{} : std::string_view(key).substr(0, colon);
        const std::string_view typeName = colon == std::string::npos ? std::string_view(key) : std::string_view(key).substr(colon + 1);
        if (typeName.empty()) Fail(instance, where + "expected \"Type\" or \"child/path:Type\"");
        SceneObject* target = &instance;
        if (!path.empty()) {
            try {
                target = Walk(&instance, path, path);
            } catch (const FieldValueError& error) {
                Fail(instance, where + error.what());
            }
        }
        if (!value.is_object()) Fail(instance, where + "expected an object of fields, got " + DescribeJson(value));
        if (typeName == "SceneObject") {
            // ApplyAttributes ignores keys it does not know, so they are refused here. "name" is
            // among them: an override cannot rename an object.
            for (const auto& [field, ignored] : value.items()) {
                if (!IsOneOf(field, {"tag", "layer", "active", "transform"})) {
                    Fail(*target, "SceneObject." + field + ": unknown key (an object override has: tag, layer, active, transform)");
                }
            }
            ApplyAttributes(*target, value, true);
            continue;
        }
        Component* component = nullptr;
        // The first component with exactly this type name takes the override; a second one of the
        // same type cannot be reached by key.
        for (const auto& c : target->components()) {
            if (c->GetTypeInfo().name == typeName) {
                component = c.get();
                break;
            }
        }
        if (!component) {
            Fail(instance, where + target->Path() + " has no " + std::string(typeName) + " component");
        }
        if (auto it = value.find("enabled"); it != value.end()) {
            if (!it->is_boolean()) Fail(*target, std::string(typeName) + ".enabled: expected true or false, got " + DescribeJson(*it));
            component->SetEnabled(it->get<bool>());
        }
        pending.push_back({component, &value, false});
    }
}

// Call once all trees are built: absolute paths search treeRoots, so a tree missing from it cannot
// be reached by "/Name" and is not validated here.
void ObjectTreeReader::ReadFields(const std::vector<SceneObject*>& treeRoots)
{
    roots = &treeRoots;
    for (const PendingFields& p : pending) {
        // Relative references such as "./Door" start at the object that owns the component being
        // read, so holder is set afresh for each entry.
        holder = &p.component->sceneObject();
        if (p.declaration) {
            ReadFieldsFromJson(*p.component, p.component->GetTypeInfo(), *p.fields, Where(*holder), this, {"type", "enabled"});
        } else {
            ReadFieldsFromJson(*p.component, p.component->GetTypeInfo(), *p.fields, Where(*holder), this, {"enabled"});
        }
    }
    pending.clear();
    holder = nullptr;
    roots = nullptr;
    // Shapes and settings are judged whole, once every field and override is in.
    for (SceneObject* root : treeRoots) ValidateTree(*root);
}

void ObjectTreeReader::ValidateTree(const SceneObject& object) const
{
    for (const auto& component : object.components()) {
        const TypeInfo& type = component->GetTypeInfo();
        if (!type.validate) continue;
        try {
            type.validate(*component);
        } catch (const DataError& error) {
            // The file name is put in front of the validator's message. Exceptions of other types
            // pass through unchanged.
            throw DataError(file + ": " + error.what());
        }
    }
    for (const auto& child : object.children()) ValidateTree(*child);
}

// Follows path one part at a time; a null start means the level above all roots. From /House/Lamp,
// "../Door" climbs to /House and then finds /House/Door. text is the full reference, kept for
// messages because path shrinks on the way. The result is never null; each failure throws.
SceneObject* ObjectTreeReader::Walk(SceneObject* start, std::string_view path, std::string_view text) const
{
    SceneObject* current = start;
    bool atSceneRoot = start == nullptr;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // atSceneRoot is tested first because current is null there. A root has no parent, so
            // ".." from it fails; a sibling root needs an absolute path.
            if (atSceneRoot || !current->parent()) throw FieldValueError(Quoted(text) + " climbs above the root");
            current = current->parent();
            continue;
        }
        // Matches are counted rather than stopping at the first hit, so that two siblings named
        // "Door" give an error instead of a silent pick.
        SceneObject* match = nullptr;
        int matches = 0;
        auto consider = [&](SceneObject* candidate) {
            if (candidate->name() != part) return;
            if (!match) match = candidate;
            ++matches;
        };
        if (atSceneRoot) {
            if (roots)
                for (SceneObject* root : *roots) consider(root);
        } else {
            for (const auto& child : current->children()) consider(child.get());
        }
        const std::string under = atSceneRoot ? std::string("the top level") : current->Path();
        if (matches == 0) {
            throw FieldValueError("no object at " + Quoted(text) + ": " + under + " has no object named " + Quoted(part));
        }
        if (matches > 1) {
            throw FieldValueError(Quoted(text) + " is ambiguous: " + under + " has " + std::to_string(matches) +
                                  " objects named " + Quoted(part) + " (a path needs unique names)");
        }
        current = match;
        atSceneRoot = false;
    }
    // Reached with "/" alone: no part was left to look up, so current is still null.
    if (atSceneRoot) throw FieldValueError(Quoted(text) + " names no object");
    return current;
}

Object& ObjectTreeReader::SelectPart(SceneObject& object, std::string_view typeName, const RefTarget& target,
                                     std::string_view text) const
{
    // Without a type name the field decides: the object itself, then its transform, then the first
    // component it accepts. A field of a base type therefore takes the first matching component in
    // list order.
    if (typeName.empty()) {
        if (target.accepts(&object)) return object;
        if (target.accepts(&object.transform())) return object.transform();
        for (const auto& c : object.components())
            if (target.accepts(c.get())) return *c;
        throw FieldValueError(Quoted(text) + ": " + object.Path() + " has no " + std::string(target.typeName));
    }
    Object* part = nullptr;
    if (typeName == "SceneObject") {
        part = &object;
    } else if (typeName == "Transform") {
        part = &object.transform();
    } else {
        for (const auto& c : object.components()) {
            if (c->GetTypeInfo().name == typeName) {
                part = c.get();
                break;
            }
        }
        if (!part) throw FieldValueError(Quoted(text) + ": " + object.Path() + " has no " + std::string(typeName) + " component");
    }
    if (!target.accepts(part)) {
        throw FieldValueError(Quoted(text) + " is a " + std::string(typeName) + ", the field needs a " + std::string(target.typeName));
    }
    return *part;
}

// Called back by the field reader during ReadFields, while roots and holder are set. The two
// prefixes are tested first because they contain a colon themselves and would otherwise be split
// as path and type.
Handle ObjectTreeReader::Resolve(std::string_view text, const RefTarget& target)
{
    if (text.starts_with(AssetRefPrefix)) {
        Asset& asset = assets.Load(text.substr(AssetRefPrefix.size()));
        if (!target.accepts(&asset)) {
            throw FieldValueError(Quoted(text) + " is a " + std::string(asset.GetTypeInfo().name) + ", the field needs a " +
                                  std::string(target.typeName));
        }
        return asset.GetHandle();
    }
    if (text.starts_with(TemplateRefPrefix)) {
        const std::string_view rest = text.substr(TemplateRefPrefix.size());
        const std::size_t colon = rest.find(':');
        const std::string name(rest.substr(0, colon));
        const std::string_view typeName = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        SceneObject* root = name.empty() ? nullptr : templates.Find(name);
        if (!root) throw FieldValueError("no template " + Quoted(name) + " (no file " + templates.FileName(name) + ")");
        return SelectPart(*root, typeName, target, text).GetHandle();
    }
    // The first colon is enough, as names cannot contain one: "/House/Door:Light" gives
    // "/House/Door" and "Light".
    const std::size_t colon = text.find(':');
    const std::string_view path = text.substr(0, colon);
    const std::string_view typeName = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    SceneObject* found = nullptr;
    if (path.starts_with('/')) {
        found = Walk(nullptr, path.substr(1), text);
    } else if (path == "." || path == ".." || path.starts_with("./") || path.starts_with("../")) {
        // The leading dot is required, so a bare "Door" is refused. ".:Light" means the Light on
        // the holder itself.
        found = Walk(holder, path, text);
    } else {
        throw FieldValueError("expected a reference: \"/Absolute/Path\", \"./relative/path\" or \"../path\" (each with an "
                              "optional \":Component\"), \"asset:file.json\", \"template:Name\" or null; got " +
                              Quoted(text));
    }
    return SelectPart(*found, typeName, target, text).GetHandle();
}

} // namespace Ostrel::Platform
