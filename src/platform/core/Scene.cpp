/*
 * Carries components through waking, enabling, starting, per-frame hooks and destruction. Adopt
 * and active changes lead through RefreshLiveness to RefreshComponent, which compares what a
 * component should be with its live flag and calls Enliven or Deaden; these edit the hook lists
 * and the start queue that the Run methods work through. Destroy marks and queues, and EndOfFrame
 * does the freeing. Hook lists hold raw pointers, so a component must pass through Deaden before
 * its memory goes. The queues hold handles instead, resolved again at each use because any hook
 * may have changed the tree.
 */
#include "platform/core/Scene.h"

#include "platform/core/ServiceRegistry.h"

#include "platform/core/CallbackGuard.h"
#include "platform/core/Component.h"

#include <algorithm>

namespace Ostrel::Platform {

ServiceRegistry& Scene::services() const
{
    if (!serviceRegistry) throw EngineError("this scene runs without an engine, so it has no services");
    return *serviceRegistry;
}

namespace {

// How far ahead RunHookList asks for the next components.
constexpr std::size_t HookLookAhead = 4;

// Collects handles first so hooks that reshape the tree cannot invalidate the walk.
void CollectPostOrder(SceneObject& object, std::vector<Handle>& out)
{
    // Children come before the object's own components: for A with child B, this gives B's
    // components and then A's, while CollectPreOrder gives A's and then B's.
    for (const auto& child : object.children()) CollectPostOrder(*child, out);
    for (const auto& component : object.components()) out.push_back(component->GetHandle());
}

void CollectPreOrder(SceneObject& object, std::vector<Handle>& out)
{
    for (const auto& component : object.components()) out.push_back(component->GetHandle());
    for (const auto& child : object.children()) CollectPreOrder(*child, out);
}

// Gives null both for a handle that no longer resolves and for one that names something other than
// a component.
Component* ResolveComponent(Handle handle) { return dynamic_cast<Component*>(ObjectTable::Resolve(handle)); }

} // namespace

Scene::Scene(ProjectSettings settings, std::string name) : projectSettings(std::move(settings)), sceneName(std::move(name))
{}

Scene::~Scene()
{
    // From here on RefreshComponent returns at once, so a teardown hook that toggles or adds
    // something cannot wake or enable a component.
    tearingDown = true;
    std::vector<Handle> order;
    for (const auto& root : rootObjects) CollectPostOrder(*root, order);
    RetireComponents(order);
    // Modules are then popped from the back. A module requested inside another's constructor is
    // stored first, so the one that asked for it is destroyed before it.
    rootObjects.clear();
    while (!modules.empty()) modules.pop_back();
}

SceneObject& Scene::CreateObject(std::string objectName, SceneObject* parent)
{
    return Adopt(std::make_unique<SceneObject>(std::move(objectName)), parent);
}

SceneObject& Scene::Adopt(std::unique_ptr<SceneObject> root, SceneObject* parent)
{
    if (!root) throw ArgumentError("Adopt of a null object into scene " + sceneName);
    if (parent && parent->scene() != this) throw ArgumentError(parent->Path() + " is not in scene " + sceneName);
    // Tags are checked before the tree enters, so a bad tag leaves the scene untouched.
    std::vector<const SceneObject*> stack{root.get()};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        if (!projectSettings.HasTag(o->tag())) throw UnknownTagError(o->tag());
        for (const auto& child : o->children()) stack.push_back(child.get());
    }
    // Taken before the move below, which leaves root null; the object itself stays at the same
    // address.
    SceneObject& ref = *root;
    // The scene pointer must be set throughout the tree before RefreshLiveness, because
    // RefreshComponent ignores components whose owner is not in this scene.
    root->SetSceneRecursive(this);
    if (parent) {
        root->parentObject = parent;
        parent->childObjects.push_back(std::move(root));
    } else {
        root->parentObject = nullptr;
        rootObjects.push_back(std::move(root));
    }
    // The tree may now hang under a different parent, so its world pose is marked stale before
    // Awake or OnEnable can read it.
    ref.transform().MarkWorldDirty();
    RefreshLiveness(ref);
    return ref;
}

// The root's state picks the order only; RefreshComponent checks each owner again. When a root is
// switched on above an inactive child, the child's components are collected too but stay off.
void Scene::RefreshLiveness(SceneObject& root)
{
    std::vector<Handle> order;
    // Enabling runs parents first; disabling runs children first, so a parent's OnDisable sees
    // its children already quiet and its OnEnable comes before theirs.
    if (root.activeInHierarchy()) {
        CollectPreOrder(root, order);
    } else {
        CollectPostOrder(root, order);
    }
    for (Handle h : order)
        if (Component* c = ResolveComponent(h)) RefreshComponent(*c);
}

void Scene::ComponentAdded(Component& component) { RefreshComponent(component); }

// Brings one component in line with its current state. Calling it again without a change does
// nothing, so callers may refresh a whole subtree freely.
void Scene::RefreshComponent(Component& component)
{
    SceneObject* owner = component.owner;
    if (!owner || owner->scene() != this || tearingDown) return;
    const bool objectActive = owner->activeInHierarchy();
    // enabledFlag is not tested here: a disabled component on an active object still gets its
    // Awake, but no OnEnable.
    if (objectActive && !component.awoken && !component.destroyRequested) {
        // Set before the call, so an Awake that causes another refresh of this component does not
        // run a second time.
        component.awoken = true;
        Handle self = component.GetHandle();
        GuardedCall("Awake", [&component] { return component.Path(); }, [&component] { component.Awake(); });
        // Awake may have destroyed or disabled it; look again before going on.
        if (!ResolveComponent(self)) return;
    }
    const bool shouldLive = objectActive && component.enabledFlag && !component.destroyRequested;
    if (shouldLive && !component.live) {
        Enliven(component);
    } else if (!shouldLive && component.live) {
        Deaden(component);
    }
}

void Scene::Enliven(Component& component)
{
    // Set before OnEnable, so a refresh from inside the hook does not enliven the component again.
    component.live = true;
    const std::uint32_t hooks = component.GetTypeInfo().hooks;
    if (hooks & HookUpdate) Register(updateList, component);
    if (hooks & HookLateUpdate) Register(lateUpdateList, component);
    if (hooks & HookFixedUpdate) Register(fixedUpdateList, component);
    // started outlives disabling, so enabling again later brings no second Start. pendingStart
    // keeps a component that is toggled several times before RunStarts down to one queue entry.
    if (!component.started && !component.pendingStart) {
        component.pendingStart = true;
        startQueue.push_back(component.GetHandle());
    }
    // OnEnable comes last, so if it disables its own component, Deaden finds the registrations
    // already in place and can remove them.
    GuardedCall("OnEnable", [&component] { return component.Path(); }, [&component] { component.OnEnable(); });
}

void Scene::Deaden(Component& component)
{
    if (!component.live) return;
    component.live = false;
    // All three lists are tried whatever the type's hook mask says; a list without the component
    // is left unchanged. An entry in startQueue stays and is sorted out by RunStarts.
    Unregister(updateList, component);
    Unregister(lateUpdateList, component);
    Unregister(fixedUpdateList, component);
    GuardedCall("OnDisable", [&component] { return component.Path(); }, [&component] { component.OnDisable(); });
}

// New entries wait in pending because RunHookList may be walking items by index, and an insertion
// there would shift entries under it.
void Scene::Register(HookList& list, Component& component) { list.pending.push_back(&component); }

// A component that has not been merged yet can be erased from pending at once. One in items has
// its slot set to null, so [A, B, C] without B becomes [A, null, C] and a running walk keeps its
// positions.
void Scene::Unregister(HookList& list, Component& component)
{
    auto pendingIt = std::find(list.pending.begin(), list.pending.end(), &component);
    if (pendingIt != list.pending.end()) {
        list.pending.erase(pendingIt);
        return;
    }
    auto it = std::find(list.items.begin(), list.items.end(), &component);
    if (it != list.items.end()) {
        *it = nullptr;
        list.dirty = true;
    }
}

void Scene::RunHookList(HookList& list, const char* hookName, void (Component::*hook)())
{
    if (list.dirty) {
        // Nulls must go before the merge below, since the search comparator dereferences the
        // entries it visits.
        std::erase(list.items, nullptr);
        list.dirty = false;
    }
    for (Component* added : list.pending) {
        const int order = added->GetTypeInfo().executionOrder;
        // upper_bound puts a newcomer after entries of equal order: with orders [0, 0, 5], a new 0
        // goes in at index 2. Components of the same order thus run in the order they were
        // registered.
        auto at = std::upper_bound(list.items.begin(), list.items.end(), order,
                                   [](int o, const Component* c) { return o < c->GetTypeInfo().executionOrder; });
        list.items.insert(at, added);
    }
    list.pending.clear();
    // Entries removed during the walk turn null; entries added go to pending for the next walk.
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        // The components lie all over memory and each hook is short: ask for one a few places
        // ahead, so its miss overlaps the hooks in between.
        if (i + HookLookAhead < list.items.size())
            if (const Component* ahead = list.items[i + HookLookAhead]) {
                // Prefetching is only a hint and changes no result. With ten items the walk asks
                // for indexes 4 to 9; the first four are not requested ahead. Adding to i, rather
                // than subtracting from the size, keeps short lists from wrapping below zero.
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        Component* c = list.items[i];
        // The slot is read at its turn, so a component disabled by an earlier hook in this walk is
        // passed over. One whose Start has not run yet keeps its place and waits.
        if (!c || !c->started) continue;
        GuardedCall(hookName, [c] { return c->Path(); }, [c, hook] { (c->*hook)(); });
    }
}

void Scene::RunStarts()
{
    // Starts may create objects whose Start must also run before their first Update.
    for (int pass = 0; pass < 16 && !startQueue.empty(); ++pass) {
        std::vector<Handle> due;
        // Emptying the queue first lets components enlivened by a Start line up for the next pass.
        // After sixteen passes, whatever is left stays queued for the next call.
        due.swap(startQueue);
        std::stable_sort(due.begin(), due.end(), [](Handle a, Handle b) {
            const Component* ca = ResolveComponent(a);
            const Component* cb = ResolveComponent(b);
            // A handle that no longer resolves sorts as order 0, which keeps the comparison
            // consistent; the loop below then drops it.
            const int oa = ca ? ca->GetTypeInfo().executionOrder : 0;
            const int ob = cb ? cb->GetTypeInfo().executionOrder : 0;
            return oa < ob;
        });
        for (Handle h : due) {
            Component* c = ResolveComponent(h);
            if (!c) continue;
            // Cleared even when the component is no longer live, so that Enliven can queue it
            // again when it is next enabled.
            c->pendingStart = false;
            if (!c->live || c->started) continue;
            c->started = true;
            GuardedCall("Start", [c] { return c->Path(); }, [c] { c->Start(); });
        }
    }
}

void Scene::RunFixedUpdate() { RunHookList(fixedUpdateList, "FixedUpdate", &Component::FixedUpdate); }
void Scene::RunUpdate() { RunHookList(updateList, "Update", &Component::Update); }
void Scene::RunLateUpdate() { RunHookList(lateUpdateList, "LateUpdate", &Component::LateUpdate); }

void Scene::RunStage(FrameStage stage)
{
    // Modules created during a stage join from the next stage on.
    const std::size_t count = modules.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Looked up by index each time because OnStage may create a module and make the vector
        // reallocate. The module itself does not move, so this pointer stays good during the call.
        SceneModule* module = modules[i].second.get();
        GuardedCall("module stage", sceneName, [module, stage] { module->OnStage(stage); });
    }
}

void Scene::Destroy(Object& target, float delaySeconds)
{
    if (delaySeconds > 0.0f) {
        // Nothing is marked yet, so the target runs on normally until its time is up. A delay of
        // zero or less takes the immediate path below.
        delayedDestroys.push_back({target.GetHandle(), delaySeconds});
        return;
    }
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        if (object->destroyRequested) return;
        // The whole subtree is marked, but only its root is queued, because freeing the root frees
        // what is below it. The marks make a later Destroy on a child a no-op and keep its
        // components from waking.
        std::vector<SceneObject*> stack{object};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->destroyRequested = true;
            for (const auto& c : o->components()) c->destroyRequested = true;
            for (const auto& child : o->children()) stack.push_back(child.get());
        }
        destroyQueue.push_back(object->GetHandle());
    } else if (auto* component = dynamic_cast<Component*>(&target)) {
        if (component->destroyRequested) return;
        component->destroyRequested = true;
        destroyQueue.push_back(component->GetHandle());
    } else {
        throw ArgumentError("Destroy of an object that is neither a scene object nor a component");
    }
}

void Scene::EndOfFrame(float deltaTime)
{
    if (!delayedDestroys.empty()) {
        std::vector<DelayedDestroy> due;
        for (auto it = delayedDestroys.begin(); it != delayedDestroys.end();) {
            // With a delay of 0.05 and frames of 0.02, the remainder goes 0.03, 0.01, -0.01, so
            // the target is destroyed at the end of the third frame.
            it->remaining -= deltaTime;
            if (it->remaining <= 0.0f) {
                due.push_back(*it);
                it = delayedDestroys.erase(it);
            } else {
                ++it;
            }
        }
        // A target that has already gone no longer resolves, and one already marked is ignored by
        // Destroy, so overlapping delays on one object do no harm.
        for (const DelayedDestroy& d : due)
            if (Object* o = ObjectTable::Resolve(d.target)) Destroy(*o);
    }
    // OnDestroy hooks may destroy more; keep going until the frame has settled.
    for (int pass = 0; pass < 16 && !destroyQueue.empty(); ++pass) {
        std::vector<Handle> due;
        due.swap(destroyQueue);
        for (Handle h : due) {
            Object* o = ObjectTable::Resolve(h);
            // This happens, for instance, when a child is added to a marked object and then
            // destroyed too: it has an entry of its own, but the parent's entry frees it first.
            if (!o) continue;
            if (auto* object = dynamic_cast<SceneObject*>(o)) {
                FreeObject(*object);
            } else if (auto* component = dynamic_cast<Component*>(o)) {
                FreeComponent(*component);
            }
        }
    }
}

void Scene::RetireComponents(const std::vector<Handle>& order)
{
    // Every OnDisable runs before any OnDestroy, so a component's OnDestroy never sees a
    // sibling that still believes it is live.
    for (Handle h : order)
        if (Component* c = ResolveComponent(h)) Deaden(*c);
    for (Handle h : order) {
        Component* c = ResolveComponent(h);
        // A component that never woke gets no OnDestroy. The flag is cleared before the call, so
        // OnDestroy cannot run twice for one Awake.
        if (c && c->awoken) {
            c->awoken = false;
            GuardedCall("OnDestroy", [c] { return c->Path(); }, [c] { c->OnDestroy(); });
        }
    }
}

void Scene::FreeObject(SceneObject& object)
{
    const Handle self = object.GetHandle();
    std::vector<Handle> order;
    CollectPostOrder(object, order);
    RetireComponents(order);
    // The hooks just run may have removed the object or moved it, so the reference is not used
    // again until the handle has been resolved.
    auto* survivor = dynamic_cast<SceneObject*>(ObjectTable::Resolve(self));
    if (!survivor || survivor->scene() != this) return;
    // Detaching takes ownership out of the parent's list, so that list no longer shows the object
    // while its destructors run.
    std::unique_ptr<SceneObject> doomed = survivor->DetachFromParent();
    doomed.reset();
}

void Scene::FreeComponent(Component& component)
{
    const Handle self = component.GetHandle();
    Deaden(component);
    // The handle is tested first: if OnDisable led to the component being freed, reading awoken
    // through the reference would touch dead memory.
    if (ResolveComponent(self) && component.awoken) {
        component.awoken = false;
        GuardedCall("OnDestroy", [&component] { return component.Path(); }, [&component] { component.OnDestroy(); });
    }
    Component* survivor = ResolveComponent(self);
    if (!survivor || !survivor->owner) return;
    auto& list = survivor->owner->componentList;
    auto it = std::find_if(list.begin(), list.end(), [survivor](const auto& p) { return p.get() == survivor; });
    // The owner's list holds the component's unique_ptr, so erasing the entry is what deletes it.
    if (it != list.end()) list.erase(it);
}

std::vector<SceneObject*> Scene::CollectTagged(std::string_view tag, bool firstOnly) const
{
    if (!projectSettings.HasTag(tag)) throw UnknownTagError(std::string(tag));
    std::vector<SceneObject*> found;
    std::vector<const SceneObject*> stack;
    // Pushed in reverse, so the stack pops in scene order: for roots A (with children B and C) and
    // D, the visit runs A, B, C, D.
    for (auto it = rootObjects.rbegin(); it != rootObjects.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        // Testing the object's own flag is enough, because a node gets onto the stack only after
        // its parent passed the same test.
        if (!o->activeSelf()) continue; // an inactive object hides its whole subtree
        if (o->tag() == tag) {
            found.push_back(const_cast<SceneObject*>(o));
            if (firstOnly) break;
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
    return found;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const
{
    const std::vector<SceneObject*> found = CollectTagged(tag, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const { return CollectTagged(tag, false); }

SceneObject* Scene::Find(std::string_view path) const
{
    // "/Level/Fence 3" splits into the root name "Level" and the rest "Fence 3", which
    // SceneObject::Find follows. Inactive objects are found as well.
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : rootObjects) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        // If several roots share the name, a root without the rest of the path does not end the
        // search; the next one is tried.
        if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

} // namespace Ostrel::Platform
