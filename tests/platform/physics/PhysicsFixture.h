/*
 * Supplies the physics tests with a running engine, an empty scene and short helpers that fill it
 * with shapes. The same layer settings are given to the engine and to the scene, so collision and
 * trigger masks agree in both. Shapes are made by creating the object, adding the collider,
 * setting its fields and then refreshing it; the references returned are to objects the scene
 * owns. TriggerJournal turns trigger callbacks into strings that a test can compare in order.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Platform::Testing {

// Layers of the physics test project.
enum TestLayer { DefaultLayer = 0, PlayerLayer = 1, ZoneLayer = 2, WallLayer = 3, GhostLayer = 4 };

inline ProjectSettings PhysicsTestSettings()
{
    ProjectSettings settings;
    settings.layers[PlayerLayer] = "Player";
    settings.layers[ZoneLayer] = "Zone";
    settings.layers[WallLayer] = "Wall";
    settings.layers[GhostLayer] = "Ghost";
    // Zones do not see ghosts; ghosts collide with nothing.
    settings.triggerMask[ZoneLayer] &= ~(1u << GhostLayer);
    settings.collisionMask[GhostLayer] = 0;
    // The ghost's own mask is cleared above and its bit is removed from the other masks here, so
    // both sides of a pair give the same answer. The ghost layer is 4, so the bit is 16.
    for (auto& mask : settings.collisionMask) mask &= ~(1u << GhostLayer);
    return settings;
}

// Writes "<object>.Enter(<other object>)" / ".Exit(...)" into a shared journal, and runs an
// optional reaction inside the callback.
class TriggerJournal : public Component {
    OSTREL_TYPE(TriggerJournal)

public:
    template <class V>
    void Fields(V&)
    {}

    // Not owned; the vector must outlive the component. Null means that nothing is written.
    std::vector<std::string>* journal = nullptr;
    std::function<void(TriggerJournal&, Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override
    {
        if (journal) journal->push_back(sceneObject().name() + ".Enter(" + other.sceneObject().name() + ")");
        // Runs after the entry is written, so whatever the reaction causes is journalled behind
        // it.
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(Collider& other) override
    {
        if (journal) journal->push_back(sceneObject().name() + ".Exit(" + other.sceneObject().name() + ")");
    }
};

// An engine with an empty scene of the test project and helpers to put shapes into it.
struct PhysicsFixture {
    Engine engine{PhysicsTestSettings()};

    // Needed before any helper is used, since they all reach the scene through the engine.
    PhysicsFixture() { engine.SetScene(std::make_unique<Scene>(PhysicsTestSettings())); }

    Scene& scene() { return engine.scene(); }
    // Asks the current scene on each call instead of keeping a reference, so it follows the engine
    // if the scene is replaced.
    PhysicsWorld& world() { return scene().Module<PhysicsWorld>(); }

    SceneObject& Object(const std::string& name, const glm::vec3& position, int layer = DefaultLayer,
                        SceneObject* parent = nullptr)
    {
        SceneObject& o = scene().CreateObject(name, parent);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        return o;
    }
    BoxCollider& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size, int layer = DefaultLayer,
                     bool trigger = false)
    {
        auto& box = Object(name, position, layer).AddComponent<BoxCollider>();
        box.size = size;
        box.SetIsTrigger(trigger);
        // The collider was added with its default size; this applies the values just set.
        box.Refresh();
        return box;
    }
    SphereCollider& Sphere(const std::string& name, const glm::vec3& position, float radius, int layer = DefaultLayer,
                           bool trigger = false)
    {
        auto& sphere = Object(name, position, layer).AddComponent<SphereCollider>();
        sphere.radius = radius;
        sphere.SetIsTrigger(trigger);
        sphere.Refresh();
        return sphere;
    }
    // A frame is shorter than the 0.02 s step, so some frames run no step: six frames make five
    // steps.
    void Frames(int count) { engine.RunFrames(count, 1.0f / 60.0f); }
};

} // namespace Ostrel::Platform::Testing
