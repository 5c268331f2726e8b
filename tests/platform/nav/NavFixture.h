#pragma once

#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"

#include <functional>
#include <memory>
#include <string>

namespace Ostrel::Platform::Testing {

// A 30 m square of flat ground (top at y = 0) with a navigation surface for agents of radius 0.4,
// on small tiles so a rebuild has something to skip.
struct NavFixture {
    Engine engine;
    NavMeshSurface* surface = nullptr;

    // `first` runs on the empty scene, before anything else creates a module.
    explicit NavFixture(const std::function<void(Scene&)>& first = {})
    {
        engine.SetScene(std::make_unique<Scene>());
        if (first) first(scene());
        Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        SceneObject& s = engine.scene().CreateObject("Navigation");
        surface = &s.AddComponent<NavMeshSurface>();
        surface->agentRadius = 0.4f;
        surface->voxelSize = 0.2f;
        surface->tileSize = 32;
    }

    Scene& scene() { return engine.scene(); }
    NavigationWorld& nav() { return scene().Module<NavigationWorld>(); }

    BoxCollider& Box(const std::string& name, const glm::vec3& center, const glm::vec3& size)
    {
        SceneObject& o = scene().CreateObject(name);
        o.transform().SetPosition(center);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.Refresh();
        return box;
    }

    NavMeshAgent& Agent(const std::string& name, const glm::vec3& at, float radius = 0.4f)
    {
        SceneObject& o = scene().CreateObject(name);
        o.transform().SetPosition(at);
        auto& agent = o.AddComponent<NavMeshAgent>();
        agent.radius = radius;
        return agent;
    }

    void Frames(int count) { engine.RunFrames(count, 1.0f / 60.0f); }
};

} // namespace Ostrel::Platform::Testing
