#pragma once

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Ostrel::Platform {

class Component;
class Scene;

// A node of the scene tree: a name, a tag, a layer, an active flag, a Transform and components. It
// owns its children and components. An object outside any scene (a template) is inert: its
// components get no hooks until a clone of it is put into a scene.
class SceneObject final : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& name() const { return objectName; }
    void SetName(std::string value) { objectName = std::move(value); }
    const std::string& tag() const { return objectTag; }
    // In a scene, the tag must be one of the project's tags (UnknownTagError otherwise).
    void SetTag(std::string value);
    bool CompareTag(std::string_view value) const { return objectTag == value; }
    int layer() const { return objectLayer; }
    void SetLayer(int value);
    // This object and every object below it, inactive ones included (a model's parts drawn by one
    // camera only). Checked before anything changes, so a bad layer leaves the tree as it was.
    void SetLayerRecursively(int value);

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool IsDestroyRequested() const { return destroyRequested; }

    Transform& transform() { return objectTransform; }
    const Transform& transform() const { return objectTransform; }
    Scene* scene() const { return owningScene; }

    SceneObject* parent() const { return parentObject; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return childObjects; }
    int GetSiblingIndex() const;
    // Adds a new child (last in order).
    SceneObject& CreateChild(std::string childName);
    // Takes ownership of a detached tree and makes it the last child.
    SceneObject& AddChild(std::unique_ptr<SceneObject> child);
    // Moves this object under newParent (null: a root of its scene). Both must belong to the same
    // scene, or both to no scene; a parent inside this object's own subtree is an ArgumentError.
    void SetParent(SceneObject* newParent, bool keepWorldPose = true);
    // Child by relative path "Arm/Hand"; null when absent.
    SceneObject* Find(std::string_view relativePath) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }
    Component& AttachComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return componentList; }

    // Components being destroyed are still found until the end of the frame, as the object stays
    // readable until then.
    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : componentList)
            if (auto* found = dynamic_cast<T*>(c.get())) return found;
        return nullptr;
    }
    template <class T>
    T& RequireComponent() const
    {
        if (T* found = GetComponent<T>()) return *found;
        throw MissingComponentError(Path() + " has no " + typeid(T).name());
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : componentList)
            if (auto* match = dynamic_cast<T*>(c.get())) found.push_back(match);
        return found;
    }
    // Depth first, this object first; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (const auto& child : childObjects)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const
    {
        for (const SceneObject* o = this; o; o = o->parentObject)
            if (T* found = o->GetComponent<T>()) return found;
        return nullptr;
    }

    // "/Level/Fence 3"; a template's path starts at its own root.
    std::string Path() const;

private:
    friend class Scene;
    friend class Transform;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : componentList)
            if (auto* match = dynamic_cast<T*>(c.get())) found.push_back(match);
        for (const auto& child : childObjects) child->CollectInChildren(found, includeInactive);
    }
    std::unique_ptr<SceneObject> DetachFromParent();
    void SetSceneRecursive(Scene* scene);

    std::string objectName;
    std::string objectTag{ProjectSettings::UntaggedTag};
    int objectLayer = 0;
    bool activeFlag = true;
    bool destroyRequested = false;
    Transform objectTransform{*this};
    Scene* owningScene = nullptr;
    SceneObject* parentObject = nullptr;
    std::vector<std::unique_ptr<SceneObject>> childObjects;
    std::vector<std::unique_ptr<Component>> componentList;
};

} // namespace Ostrel::Platform
