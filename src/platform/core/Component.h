#pragma once

#include "platform/core/Object.h"
#include "platform/reflect/TypeInfo.h"

#include <string>
#include <vector>

namespace Ostrel::Platform {

class Collider;
class Scene;
class ServiceRegistry;
class SceneObject;
class Transform;

// Behaviour attached to a scene object. Hooks are virtual; the per-frame ones (Update, LateUpdate,
// FixedUpdate) are called only for types that override them (see TypeInfoOf), so a component that
// needs none costs nothing per frame.
//
// Life: Awake once, when its object is first active in a scene; OnEnable/OnDisable each time it
// becomes live or stops being live (enabled, object active in hierarchy, not destroyed); Start
// once, before its first Update; OnDestroy once, when it is freed at the end of the frame in which
// it (or its object) was destroyed, if it was ever awake.
class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual const TypeInfo& GetTypeInfo() const = 0;

    // The object this component is attached to; throws if it is not attached.
    SceneObject& sceneObject() const;
    Transform& transform() const;
    // The scene of its object; throws when the object is a template outside any scene.
    Scene& scene() const;
    // The engine's services (see Scene::services).
    ServiceRegistry& services() const;
    bool IsAttached() const { return owner != nullptr; }

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    // Enabled, its object active in hierarchy, in a scene and not yet destroyed.
    bool isActiveAndEnabled() const { return live; }
    bool IsDestroyRequested() const { return destroyRequested; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T& RequireComponent() const;

    // "/Level/Tree 4:ResourceComponent", for messages.
    std::string Path() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* owner = nullptr;
    bool enabledFlag = true;
    bool awoken = false;
    bool started = false;
    bool live = false;
    bool destroyRequested = false;
    bool pendingStart = false;
};

} // namespace Ostrel::Platform

#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeInfoOf.h"

namespace Ostrel::Platform {

template <class T>
T* Component::GetComponent() const
{
    return sceneObject().GetComponent<T>();
}

template <class T>
T& Component::RequireComponent() const
{
    return sceneObject().RequireComponent<T>();
}

} // namespace Ostrel::Platform
