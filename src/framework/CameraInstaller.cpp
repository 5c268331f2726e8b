/*
 * Adapts camera views to the aspect ratio of the screen. Process notes a base value for each
 * chosen camera, and Resize computes the view from that base rather than from the camera's present
 * value, so repeated resizes do not add up. AddCamera brings in cameras after Process has run, and
 * OnDestroy ends the listening for window changes.
 */
#include "framework/CameraInstaller.h"

#include "framework/StartupError.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace Ostrel {

float CameraInstaller::BaseValue(const Platform::Camera& camera)
{
    return camera.orthographic ? camera.orthographicSize : camera.fieldOfView;
}

bool CameraInstaller::Has(const Platform::Camera& camera) const
{
    return std::any_of(fovDictionary.begin(), fovDictionary.end(),
                       [&camera](const auto& entry) { return entry.first.Get() == &camera; });
}

void CameraInstaller::Process()
{
    if (!scaleFOV) return;
    std::vector<Platform::Camera*> chosen;
    if (allCameras) {
        chosen = Platform::Camera::AllCameras(scene());
    } else {
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            if (!cameras[i]) throw StartupError(Path() + ": cameras[" + std::to_string(i) + "] is empty");
            chosen.push_back(cameras[i].Get());
        }
    }
    // Has searches this list for duplicates, so without the clearing a second Process would reject
    // cameras noted by the first.
    fovDictionary.clear();
    for (Platform::Camera* camera : chosen) {
        if (Has(*camera)) throw StartupError(Path() + ": the camera " + camera->Path() + " is listed twice");
        fovDictionary.emplace_back(camera, BaseValue(*camera));
    }
    processed = true;
    Resize();

    // A window can change size while the game runs; the view should follow it.
    if (resizeListener == 0) {
        Platform::Handle self = GetHandle();
        // Captures the handle instead of this, so a resize arriving after the installer is freed
        // resolves to nothing. The zero test above keeps a second Process from adding another
        // listener.
        resizeListener = Platform::Screen::Of(scene()).AddResizeListener([self](int, int) {
            if (auto* installer = dynamic_cast<CameraInstaller*>(Platform::ObjectTable::Resolve(self)))
                installer->Resize();
        });
    }
}

void CameraInstaller::Resize()
{
    if (!scaleFOV) {
        Platform::Log::Info("Resize is disabled in Installer's settings");
        return;
    }
    float target = targetResolution.x / targetResolution.y;
    // std::clamp needs x to be no greater than y. With the default range of 0 to 1, a 1920 by 1080
    // target counts as square.
    if (clampAspectRatio) target = std::clamp(target, screenRatioClamp.x, screenRatioClamp.y);
    const Platform::Screen& screen = Platform::Screen::Of(scene());
    const float aspect = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
    constexpr float pi = 3.14159265358979f;
    for (auto& [camera, base] : fovDictionary) {
        if (!camera) continue;
        // Both results are half angles. For a base of 60 degrees and a 1080 by 1920 target, tan 30
        // times 0.5625 is about 0.325; on a 1080 by 2400 screen, dividing by 0.45 gives about
        // 0.722, a half angle of 35.8 and a field of view near 71.6 degrees. A screen with the
        // target's aspect gets its base back.
        const float horizontal = std::atan(target * std::tan(base * pi / 180.0f * 0.5f));
        const float vertical = std::atan(std::tan((horizontal + horizontal) * 0.5f) / aspect);
        float value = (vertical + vertical) * 180.0f / pi;
        // The cap can only lower the angle, and it is in degrees, so orthographic sizes are
        // exempt.
        if (maxFieldOfView > 0.0f && !camera->orthographic) value = std::min(value, maxFieldOfView);
        // An orthographic size goes through the same formula as if it were an angle.
        if (camera->orthographic) {
            camera->orthographicSize = value;
        } else {
            camera->fieldOfView = value;
        }
    }
}

void CameraInstaller::AddCamera(Platform::Camera& camera, bool autoResize)
{
    // Must precede the processed test: with scaling off, Process returns before setting that flag,
    // and every call here would throw.
    if (!scaleFOV) return;
    if (!processed) throw Platform::EngineError(Path() + ": AddCamera before the installer has run");
    if (Has(camera)) {
        Platform::Log::Info("Camera was already added");
        return;
    }
    // The camera's value at this moment becomes its base. Without autoResize the camera keeps that
    // view until the next Resize, which recalculates the whole list.
    fovDictionary.emplace_back(&camera, BaseValue(camera));
    if (autoResize) Resize();
}

void CameraInstaller::OnDestroy()
{
    if (resizeListener == 0) return;
    Platform::Screen::Of(scene()).RemoveResizeListener(resizeListener);
    // Zero marks that no listener is held, so a repeated call does nothing.
    resizeListener = 0;
}

} // namespace Ostrel
