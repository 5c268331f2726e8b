#pragma once

#include "platform/core/FrameStage.h"
#include "platform/core/Handle.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneModule.h"
#include "platform/core/SceneObject.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace Ostrel::Platform {

class Component;
class Engine;
class ServiceRegistry;

// The live tree of scene objects and the per-scene modules. Owns its root objects, keeps the lists
// of components that take per-frame hooks, and carries out destruction at the end of the frame.
class Scene {
public:
    explicit Scene(ProjectSettings settings = {}, std::string name = "Scene");
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Every object gets OnDisable and OnDestroy (children first), then the modules go.
    ~Scene();

    const std::string& name() const { return sceneName; }
    const ProjectSettings& settings() const { return projectSettings; }
    // The engine that runs this scene; null in bare scene tests.
    Engine* engine() const { return owningEngine; }
    void AttachEngine(Engine* engine, ServiceRegistry* services)
    {
        owningEngine = engine;
        serviceRegistry = services;
    }
    // The engine's services; every one has a default, so callers never check for one. Throws in
    // a bare scene test that runs without an engine.
    ServiceRegistry& services() const;
    int buildIndex() const { return sceneBuildIndex; }
    void SetBuildIndex(int index) { sceneBuildIndex = index; }

    SceneObject& CreateObject(std::string objectName, SceneObject* parent = nullptr);
    // Brings a detached tree (loaded or built by hand) into the scene; Awake and OnEnable run for
    // its active components at once.
    SceneObject& Adopt(std::unique_ptr<SceneObject> root, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return rootObjects; }

    // Deep clone of a template or of a live object. References inside the cloned tree point into
    // the clone; references outside stay. The clone keeps the source's local pose unless a position
    // or rotation is given (world values).
    SceneObject& Instantiate(const SceneObject& source, std::optional<glm::vec3> position = std::nullopt,
                             std::optional<glm::quat> rotation = std::nullopt, SceneObject* parent = nullptr);

    // Destroys a scene object (with its subtree) or a component at the end of this frame, or after
    // delaySeconds of game time. Destroying something already destroyed does nothing.
    void Destroy(Object& target, float delaySeconds = 0.0f);
    void Destroy(Object* target, float delaySeconds = 0.0f)
    {
        if (target) Destroy(*target, delaySeconds);
    }

    // First active object with the tag, in scene order; null when none. UnknownTagError when the
    // project has no such tag.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    // Absolute path "/Level/Fence 3"; null when absent.
    SceneObject* Find(std::string_view path) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        for (const auto& root : rootObjects)
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> found;
        for (const auto& root : rootObjects) {
            auto part = root->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), part.begin(), part.end());
        }
        return found;
    }

    // The module of type M, created on first request with M(Scene&).
    template <class M>
    M& Module()
    {
        if (M* existing = FindModule<M>()) return *existing;
        auto module = std::make_unique<M>(*this);
        M& ref = *module;
        modules.emplace_back(std::type_index(typeid(M)), std::move(module));
        return ref;
    }
    template <class M>
    M* FindModule() const
    {
        for (const auto& [type, module] : modules)
            if (type == std::type_index(typeid(M))) return static_cast<M*>(module.get());
        return nullptr;
    }

    // Frame phases, called by the frame loop in the order of FrameStage's comment.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunStage(FrameStage stage);
    // Counts delayed destroys down by deltaTime, then frees everything destroyed this frame.
    void EndOfFrame(float deltaTime);
    // True while something waits to be freed (used by the loop to settle the end of a frame).
    bool HasPendingDestroys() const { return !destroyQueue.empty(); }

    std::size_t UpdateListSize() const { return updateList.items.size() + updateList.pending.size(); }

private:
    friend class SceneObject;
    friend class Component;

    enum class ListKind { Update, LateUpdate, FixedUpdate };
    struct HookList {
        std::vector<Component*> items;
        std::vector<Component*> pending;
        bool dirty = false;
    };
    struct DelayedDestroy {
        Handle target;
        float remaining;
    };

    // Lifecycle, driven by SceneObject and Component.
    void ObjectEntered(SceneObject& root);
    void RefreshLiveness(SceneObject& root);
    void RefreshComponent(Component& component);
    void Enliven(Component& component);
    void Deaden(Component& component);
    void ComponentAdded(Component& component);
    void RunHookList(HookList& list, const char* hookName, void (Component::*hook)());
    void Register(HookList& list, Component& component);
    void Unregister(HookList& list, Component& component);
    void FreeObject(SceneObject& object);
    void FreeComponent(Component& component);
    // Active objects with the tag in scene order (depth first); stops at the first when asked.
    std::vector<SceneObject*> CollectTagged(std::string_view tag, bool firstOnly) const;
    // OnDisable then OnDestroy for the components named, in the order given.
    void RetireComponents(const std::vector<Handle>& order);
    std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject* parent);

    ProjectSettings projectSettings;
    std::string sceneName;
    Engine* owningEngine = nullptr;
    ServiceRegistry* serviceRegistry = nullptr;
    int sceneBuildIndex = -1;
    std::vector<std::unique_ptr<SceneObject>> rootObjects;
    HookList updateList;
    HookList lateUpdateList;
    HookList fixedUpdateList;
    std::vector<Handle> startQueue;
    std::vector<Handle> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneModule>>> modules;
    bool tearingDown = false;
};

} // namespace Ostrel::Platform
