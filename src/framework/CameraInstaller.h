#pragma once

#include "framework/Installer.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

#include <glm/vec2.hpp>

#include <utility>
#include <vector>

namespace Ostrel {

// Keeps the horizontal view that the scene's fields of view were chosen for at `targetResolution`
// on whatever screen the game runs on: a narrower screen gets a larger vertical field of view.
// The base values are taken once, when the installer runs; a later window resize adapts again.
class CameraInstaller : public Installer {
    OSTREL_TYPE(CameraInstaller)

public:
    template <class V>
    void Fields(V& v)
    {
        v("scaleFOV", scaleFOV);
        v("allCameras", allCameras);
        v("clampAspectRatio", clampAspectRatio);
        v("cameras", cameras);
        v("targetResolution", targetResolution);
        v("screenRatioClamp", screenRatioClamp);
        v("maxFieldOfView", maxFieldOfView);
    }

    int Order() const override { return 1000; }
    void Process() override;
    void Resize();
    void AddCamera(Platform::Camera& camera, bool autoResize);

    void OnDestroy() override;

    bool scaleFOV = false;
    bool allCameras = false;
    bool clampAspectRatio = false;
    std::vector<Platform::Ref<Platform::Camera>> cameras;
    glm::vec2 targetResolution{1080.0f, 1920.0f}; // pixels, width and height
    glm::vec2 screenRatioClamp{0.0f, 1.0f};       // min and max of the clamped target aspect
    // Degrees; 0 leaves the adapted field of view as it comes. Keeping the horizontal view on a
    // phone held upright asks for a vertical angle past 100 degrees, which bends the edges and
    // shows the sky over the level; a camera rig that keeps its target's size on screen (see
    // CameraRig::sizeReferenceFieldOfView) makes up the rest by its distance.
    float maxFieldOfView = 0.0f;

    // Each adapted camera's base value: its field of view in degrees, or its orthographic size.
    std::vector<std::pair<Platform::Ref<Platform::Camera>, float>> fovDictionary;

private:
    static float BaseValue(const Platform::Camera& camera);
    bool Has(const Platform::Camera& camera) const;

    bool processed = false;
    int resizeListener = 0;
};

} // namespace Ostrel
