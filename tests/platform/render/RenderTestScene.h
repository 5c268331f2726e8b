/*
 * Sets up a small engine-driven scene for render tests, which add meshes to it and run frames
 * through the engine member. The order in the constructor matters: the settings are complete
 * before engine and scene receive them, the screen is registered before the scene is attached to
 * the services, and the scene is in place before objects are created in it.
 */
#pragma once

#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"

#include <memory>
#include <string>

namespace Ostrel::Platform::Testing {

// An engine with a scene, a screen, a camera at the origin looking along +Z and a sun: the
// smallest world the frame builder draws.
class RenderTestScene {
public:
    RenderTestScene()
    {
        ProjectSettings settings;
        settings.layers[9] = "Player";
        engine = std::make_unique<Engine>(settings);
        engine->services().Set<Screen>(screen);
        auto created = std::make_unique<Scene>(settings);
        // Attaching comes before the move below, which leaves the pointer empty.
        created->AttachEngine(engine.get(), &engine->services());
        engine->SetScene(std::move(created));
        SceneObject& cameraObject = scene().CreateObject("Camera");
        camera = &cameraObject.AddComponent<Camera>();
        SceneObject& sunObject = scene().CreateObject("Sun");
        sunObject.transform().SetEulerAngles({50, 30, 0});
        sun = &sunObject.AddComponent<Light>();
    }

    Scene& scene() { return engine->scene(); }

    MeshRenderer& Add(const std::string& mesh, glm::vec3 position, int layer = 0, float alpha = 1.0f)
    {
        // The running number keeps names apart when a mesh is added twice, as in "box 1" and "box
        // 2".
        SceneObject& object = scene().CreateObject(mesh + " " + std::to_string(++count));
        object.transform().SetPosition(position);
        object.SetLayer(layer);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.material.color.a = alpha;
        return renderer;
    }

    // Declared before the engine and so destroyed after it, as the engine's services use this
    // screen.
    Screen screen{1280, 720};
    std::unique_ptr<Engine> engine;
    Camera* camera = nullptr;
    Light* sun = nullptr;
    int count = 0;
};

} // namespace Ostrel::Platform::Testing
