/*
 * Maintains a tree in which each object owns its children and components and points back at its
 * parent. It works the same way detached or in a scene, except that in a scene, changes to the
 * active flag, the parent or the components are passed on to Scene, which runs the hooks. Such
 * hooks can run before the changing call returns, so the links and flags are updated first and the
 * scene is told last.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace Ostrel::Platform {

SceneObject::SceneObject(std::string name) : objectName(std::move(name)) {}

SceneObject::~SceneObject()
{
    // Components may look at their object from their destructors; free them while it is whole.
    componentList.clear();
    // Children go while this object's transform still exists, since each child's destructor takes
    // its own transform out of the parent's list.
    childObjects.clear();
    objectTransform.LeaveParentList();
}

void SceneObject::SetTag(std::string value)
{
    // A detached object has no settings to check against and accepts any tag; Scene::Adopt checks
    // it on entry.
    if (owningScene && !owningScene->settings().HasTag(value)) throw UnknownTagError(value);
    objectTag = std::move(value);
}

void SceneObject::SetLayer(int value)
{
    if (value < 0 || value >= ProjectSettings::LayerCount) {
        throw ArgumentError("layer " + std::to_string(value) + " of " + Path() + " is outside 0..31");
    }
    objectLayer = value;
}

void SceneObject::SetLayerRecursively(int value)
{
    // The range check here comes before the recursion, so a bad value throws with no layer in the
    // subtree changed.
    SetLayer(value);
    for (const auto& child : childObjects) child->SetLayerRecursively(value);
}

// Nothing is cached: each call climbs to the root, and one inactive ancestor is enough for false.
bool SceneObject::activeInHierarchy() const
{
    for (const SceneObject* o = this; o; o = o->parentObject)
        if (!o->activeFlag) return false;
    return true;
}

void SceneObject::SetActive(bool value)
{
    if (activeFlag == value) return;
    // Must change before the refresh, which reads it through activeInHierarchy. Under an inactive
    // ancestor the flag is stored, but no component comes alive.
    activeFlag = value;
    if (owningScene) owningScene->RefreshLiveness(*this);
}

int SceneObject::GetSiblingIndex() const
{
    const std::vector<std::unique_ptr<SceneObject>>* siblings = nullptr;
    if (parentObject) {
        siblings = &parentObject->childObjects;
    } else if (owningScene) {
        siblings = &owningScene->roots();
    } else {
        // A detached root has no sibling list and counts as the first.
        return 0;
    }
    for (std::size_t i = 0; i < siblings->size(); ++i)
        if ((*siblings)[i].get() == this) return static_cast<int>(i);
    return 0;
}

SceneObject& SceneObject::CreateChild(std::string childName)
{
    return AddChild(std::make_unique<SceneObject>(std::move(childName)));
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child)
{
    if (!child) throw ArgumentError("AddChild of a null object to " + Path());
    SceneObject& ref = *child;
    if (owningScene) {
        // Adopt does the linking here, and also checks tags and wakes the child's components. The
        // code below handles the detached case, where no hooks run.
        owningScene->Adopt(std::move(child), this);
        return ref;
    }
    child->parentObject = this;
    childObjects.push_back(std::move(child));
    ref.objectTransform.MarkWorldDirty();
    return ref;
}

void SceneObject::SetSceneRecursive(Scene* scene)
{
    owningScene = scene;
    for (auto& child : childObjects) child->SetSceneRecursive(scene);
}

// Unlinks the object and hands its ownership to the caller; dropping the result destroys the
// subtree. owningScene is left as it was, so SetParent can link the object in again without
// setting the scene anew.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent()
{
    std::vector<std::unique_ptr<SceneObject>>* siblings = nullptr;
    if (parentObject) {
        siblings = &parentObject->childObjects;
    } else if (owningScene) {
        siblings = &owningScene->rootObjects;
    }
    if (!siblings) throw ArgumentError(Path() + " is a detached root owned outside the scene");
    auto it = std::find_if(siblings->begin(), siblings->end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings->erase(it);
    objectTransform.LeaveParentList();
    parentObject = nullptr;
    return self;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPose)
{
    if (newParent == parentObject) return;
    if (newParent) {
        if (newParent->owningScene != owningScene) {
            throw ArgumentError("cannot parent " + Path() + " under " + newParent->Path() + ": different scenes");
        }
        // The climb starts at newParent itself, so parenting an object to itself is refused too. A
        // cycle would leave the objects owning each other and make upward walks endless.
        for (const SceneObject* o = newParent; o; o = o->parentObject) {
            if (o == this) throw ArgumentError("cannot parent " + Path() + " under its own descendant " + newParent->Path());
        }
    } else if (!owningScene) {
        // Reached for a child in a detached tree: as a root, it would have no scene to own it.
        throw ArgumentError("cannot make " + Path() + " a root: it belongs to no scene");
    }

    // Read before detaching, while the old parent chain that defines these world values is still
    // in place.
    const glm::vec3 worldPosition = objectTransform.position();
    const glm::quat worldRotation = objectTransform.rotation();
    const glm::vec3 worldScale = objectTransform.lossyScale();

    std::unique_ptr<SceneObject> self = DetachFromParent();
    if (newParent) {
        parentObject = newParent;
        newParent->childObjects.push_back(std::move(self));
    } else {
        owningScene->rootObjects.push_back(std::move(self));
    }

    if (keepWorldPose) {
        const glm::vec3 parentScale = newParent ? newParent->transform().lossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. Where the
        // parent's scale is 0, the world value is kept as the local one.
        auto safeDivide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        objectTransform.localScl = {safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                                    safeDivide(worldScale.z, parentScale.z)};
        objectTransform.MarkWorldDirty();
        objectTransform.SetRotation(worldRotation);
        objectTransform.SetPosition(worldPosition);
    } else {
        objectTransform.MarkWorldDirty();
    }
    // The new parent may differ in active state, so the move alone can enable or disable the
    // subtree's components.
    if (owningScene) owningScene->RefreshLiveness(*this);
}

SceneObject* SceneObject::Find(std::string_view relativePath) const
{
    const SceneObject* current = this;
    while (!relativePath.empty() && current) {
        const std::size_t slash = relativePath.find('/');
        const std::string_view part = relativePath.substr(0, slash);
        relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
        // Empty parts are passed over, so "A//B" and "A/B/" both lead to B under A, and an empty
        // path returns this object.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Going above a root gives null, which ends the loop and the search.
            current = current->parentObject;
            continue;
        }
        const SceneObject* next = nullptr;
        // The first child with the name is taken and there is no going back: if it lacks the rest
        // of the path, a later sibling of the same name is not tried.
        for (const auto& child : current->childObjects) {
            if (child->objectName == part) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

Component& SceneObject::AttachComponent(std::unique_ptr<Component> component)
{
    if (!component) throw ArgumentError("AttachComponent of a null component to " + Path());
    if (component->owner) throw ArgumentError(component->Path() + " is already attached");
    Component& ref = *component;
    // Must be set before ComponentAdded, since RefreshComponent ignores a component without an
    // owner. On an active object in a scene, Awake runs before this method returns.
    component->owner = this;
    componentList.push_back(std::move(component));
    if (owningScene) owningScene->ComponentAdded(ref);
    return ref;
}

std::string SceneObject::Path() const
{
    std::vector<const SceneObject*> chain;
    // Collected from the object upward and then written in reverse, so "Fence 3" under "Level"
    // becomes "/Level/Fence 3", the form Scene::Find accepts.
    for (const SceneObject* o = this; o; o = o->parentObject) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += '/';
        path += (*it)->objectName;
    }
    return path;
}

} // namespace Ostrel::Platform
