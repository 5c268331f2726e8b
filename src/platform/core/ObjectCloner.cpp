/*
 * Copies an object tree in two passes and places the copy in a scene. The first pass builds the
 * objects, transforms and components and records which clone handle stands for which source
 * handle. The second copies component fields, turning references within the tree into references
 * to the clones. Instantiate then sets the pose and hands the finished tree to the scene.
 */
#include "platform/core/ObjectCloner.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/reflect/FieldCopy.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Ostrel::Platform {

namespace {

// Source handle -> clone handle, sorted once the tree is built; trees are small, so a sorted
// vector beats a hash map here.
class CloneMap final : public HandleRemap {
public:
    void Add(Handle from, Handle to) { pairs.emplace_back(from, to); }
    // Must run after the last Add and before the first Remap, whose binary search relies on this
    // order.
    void Seal() { std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; }); }
    Handle Remap(Handle handle) const override
    {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), handle, [](const auto& p, Handle h) { return p.first < h; });
        // A handle from outside the cloned tree has no pair and is returned unchanged, so the
        // clone refers to the same outside object as its source.
        return it != pairs.end() && it->first == handle ? it->second : handle;
    }
    void Reserve(std::size_t n) { pairs.reserve(n); }

private:
    std::vector<std::pair<Handle, Handle>> pairs;
};

// Borrowed pointers: the two trees own the components and must outlive the list.
struct ComponentPair {
    Component* source;
    Component* clone;
};

std::size_t CountObjects(const SceneObject& object)
{
    std::size_t count = 1 + object.components().size();
    for (const auto& child : object.children()) count += CountObjects(*child);
    return count;
}

std::unique_ptr<SceneObject> CloneShape(const SceneObject& source, CloneMap& map, std::vector<ComponentPair>& components)
{
    auto clone = std::make_unique<SceneObject>(source.name());
    clone->SetTag(source.tag());
    clone->SetLayer(source.layer());
    clone->SetActive(source.activeSelf());
    const Transform& from = source.transform();
    Transform& to = clone->transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    map.Add(source.GetHandle(), clone->GetHandle());
    map.Add(from.GetHandle(), to.GetHandle());

    for (const auto& component : source.components()) {
        const TypeInfo& type = component->GetTypeInfo();
        std::unique_ptr<Object> made = type.create();
        auto* typed = dynamic_cast<Component*>(made.get());
        if (!typed) throw EngineError(std::string(type.name) + " creates something that is not a component");
        made.release();
        std::unique_ptr<Component> owned(typed);
        // Still detached here, so this stores the flag without a scene refresh.
        owned->SetEnabled(component->enabled());
        map.Add(component->GetHandle(), owned->GetHandle());
        components.push_back({component.get(), owned.get()});
        clone->AttachComponent(std::move(owned));
    }
    for (const auto& child : source.children()) clone->AddChild(CloneShape(*child, map, components));
    return clone;
}

} // namespace

std::unique_ptr<SceneObject> ObjectCloner::Clone(const SceneObject& source)
{
    // First the whole shape, so that every reference into the tree has its copy to point at.
    CloneMap map;
    std::vector<ComponentPair> components;
    const std::size_t count = CountObjects(source);
    // An object adds two pairs, its own and its transform's, and a component adds one. Twice the
    // count is therefore enough: one object with 3 components counts 4, reserves 8 and uses 5.
    map.Reserve(count * 2);
    components.reserve(count);
    std::unique_ptr<SceneObject> clone = CloneShape(source, map, components);
    map.Seal();
    for (const ComponentPair& pair : components) CopyFields(*pair.source, *pair.clone, pair.source->GetTypeInfo(), &map);
    return clone;
}

SceneObject& Scene::Instantiate(const SceneObject& source, std::optional<glm::vec3> position,
                                std::optional<glm::quat> rotation, SceneObject* parent)
{
    // Checked before cloning, so a wrong parent costs no work and leaves nothing behind.
    if (parent && parent->scene() != this) throw ArgumentError("Instantiate under " + parent->Path() + ": not in scene " + sceneName);
    std::unique_ptr<SceneObject> clone = ObjectCloner::Clone(source);
    // The pose is settled before the clone enters, so its Awake and OnEnable see where it is.
    Transform& t = clone->transform();
    // The given position is in world space and is converted for the parent: under an unrotated,
    // unscaled parent at x = 10, a position of x = 12 is stored as local x = 2. Without one, the
    // source's local position is kept.
    if (position) t.SetLocalPosition(parent ? parent->transform().InverseTransformPoint(*position) : *position);
    // World rotation is the parent's times the local one, so the parent's inverse goes on the
    // left.
    if (rotation) t.SetLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * *rotation : *rotation);
    return Adopt(std::move(clone), parent);
}

} // namespace Ostrel::Platform
