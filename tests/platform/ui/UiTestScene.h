#pragma once

#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace Ostrel::Platform::Testing {

// An engine on a 1280x720 screen with a camera at the origin looking along +Z and one screen-space
// canvas 720 units tall, so canvas units equal pixels.
struct UiTestScene {
    Screen screen{1280, 720};
    Engine engine;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;

    UiTestScene()
    {
        engine.services().Set<Screen>(screen);
        engine.SetScene(std::make_unique<Scene>());
        SceneObject& cameraObject = scene().CreateObject("Camera");
        camera = &cameraObject.AddComponent<Camera>();
        canvasObject = &scene().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        canvas->referenceHeight = 720.0f;
    }

    Scene& scene() { return engine.scene(); }
    UiSystem& ui() { return scene().Module<UiSystem>(); }

    // A child of the canvas with a fixed-size rectangle whose centre sits at `centre` (pixels).
    SceneObject& AddWidget(const std::string& name, glm::vec2 centre, glm::vec2 size, SceneObject* parent = nullptr)
    {
        SceneObject& object = (parent ? *parent : *canvasObject).CreateChild(name);
        auto& rect = object.AddComponent<UiRect>();
        rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
        rect.size = size;
        object.transform().SetLocalPosition({centre.x, 720.0f - centre.y, 0.0f});
        return object;
    }

    UiDrawList Draw()
    {
        UiDrawList list;
        ui().BuildDrawList(list, {screen.width(), screen.height()}, camera);
        return list;
    }
};

struct Bounds {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};

inline Bounds BoundsOf(const UiDrawList& list)
{
    Bounds b;
    for (const auto& v : list.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

// Total area of the list's triangles in square pixels.
inline float AreaOf(const UiDrawList& list)
{
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const glm::vec2 a = list.vertices[list.indices[i]].position;
        const glm::vec2 b = list.vertices[list.indices[i + 1]].position;
        const glm::vec2 c = list.vertices[list.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return area;
}

} // namespace Ostrel::Platform::Testing
