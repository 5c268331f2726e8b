#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/CountingBackend.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace Ostrel::Platform;

namespace {

// A level-sized scene: n objects of six meshes and a few materials spread over 80 x 80 m around a
// camera that looks down at it like the game's, a sun with shadows and fog.
struct LevelScene {
    explicit LevelScene(int count)
    {
        engine.services().Set<Screen>(screen);
        auto created = std::make_unique<Scene>();
        created->AttachEngine(&engine, &engine.services());
        engine.SetScene(std::move(created));
        Scene& scene = engine.scene();
        SceneObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.transform().SetPosition({0, 11, -14});
        cameraObject.transform().SetEulerAngles({36, 0, 0});
        camera = &cameraObject.AddComponent<Camera>();
        camera->fieldOfView = 50.0f;
        camera->farClip = 200.0f;
        scene.CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({48, -35, 0});
        scene.CreateObject("Environment").AddComponent<RenderSettings>();
        const char* meshes[] = {"box", "sphere", "cylinder", "cone", "capsule", "box"};
        const Color colours[] = {Color(0.7f, 0.5f, 0.3f), Color(0.2f, 0.55f, 0.25f), Color(0.6f, 0.6f, 0.6f)};
        for (int i = 0; i < count; ++i) {
            SceneObject& object = scene.CreateObject("Object");
            float x = std::fmod(static_cast<float>(i) * 7.31f, 80.0f) - 40.0f;
            float z = std::fmod(static_cast<float>(i) * 3.17f, 80.0f) - 20.0f;
            object.transform().SetPosition({x, 0.5f, z});
            object.transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            auto& renderer = object.AddComponent<MeshRenderer>();
            renderer.mesh = meshes[i % 6];
            renderer.flatShaded = i % 2 == 0;
            renderer.material.color = colours[i % 3];
            if (i % 20 == 3) renderer.material.color.a = 0.6f; // a few see-through ones, sorted each frame
        }
    }

    Screen screen{1280, 720};
    Engine engine;
    Camera* camera = nullptr;
};

// The CPU side of a frame: gather, cull against the camera and the sun, sort, batch, and hand the
// batches to a backend that copies the instance data as an upload would.
void BM_RenderSubmit(benchmark::State& state)
{
    LevelScene level(static_cast<int>(state.range(0)));
    FrameBuilder builder;
    RenderFrame frame;
    CountingBackend backend;
    float t = 0.0f;
    for (auto _ : state) {
        // The camera drifts, so the shadow fit and culling do their real work each frame.
        level.camera->transform().SetPosition({std::sin(t) * 3.0f, 11.0f, -14.0f + std::sin(t * 0.7f) * 2.0f});
        t += 0.01f;
        builder.Build(level.engine.scene(), frame);
        backend.Submit(frame);
        benchmark::DoNotOptimize(backend.LastStats());
    }
    state.counters["drawCalls"] = static_cast<double>(backend.LastStats().drawCalls);
    state.counters["instances"] = static_cast<double>(backend.LastStats().instances);
}

BENCHMARK(BM_RenderSubmit)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace
