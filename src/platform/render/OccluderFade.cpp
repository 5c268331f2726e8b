/*
 * Each drawn frame it tests the sight lines from the main camera to the followed point and moves
 * one coverage value towards faded or whole. LateUpdate gathers the inputs, Blocks decides, Step
 * moves the value and Apply writes it to the renderers. Disabling the component restores full
 * coverage.
 */
#include "platform/render/OccluderFade.h"

#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OcclusionTest.h"
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {

const Transform* FollowedBy(const Camera& camera)
{
    if (const auto* rig = camera.sceneObject().GetComponentInParent<CameraRig>()) return rig->target.Get();
    return nullptr;
}

} // namespace

bool OccluderFade::Blocks(const glm::vec3& eye, const glm::vec3& focus) const
{
    const Transform& t = transform();
    const glm::vec3 scale = glm::abs(t.lossyScale());
    // The cylinder stays round, so the wider horizontal scale sets its radius: scales of 1 and 2
    // double it.
    const float r = radius * std::max(scale.x, scale.z);
    const glm::vec3 base = t.position() + glm::vec3(0.0f, bottom * scale.y, 0.0f);
    const float h = height * scale.y;
    for (float dy : {-focusBelow, 0.0f, focusAbove})
        if (SightBlockedByCylinder(eye, focus + glm::vec3(0.0f, dy, 0.0f), base, r, h)) return true;
    return false;
}

void OccluderFade::Step(float deltaSeconds, bool blocking)
{
    const float goal = blocking ? std::clamp(fadedCoverage, 0.0f, 1.0f) : 1.0f;
    float next = goal;
    if (fadeTime > 0.0f) {
        const float stepSize = std::max(deltaSeconds, 0.0f) / fadeTime;
        // A frame of 0.02 s with a fadeTime of 0.2 moves coverage by 0.1; min and max stop it at
        // the goal.
        next = current < goal ? std::min(goal, current + stepSize) : std::max(goal, current - stepSize);
    }
    if (next != current) Apply(next);
}

void OccluderFade::LateUpdate()
{
    if (!screen) screen = &Screen::Of(scene());
    if (!screen->drawn()) return;
    // Without a camera, rig or target nothing counts as blocking, so the object fades back in.
    bool blocking = false;
    if (const Camera* camera = Camera::Main(scene()))
        if (const Transform* focus = FollowedBy(*camera))
            blocking = Blocks(camera->transform().position(), focus->position());
    // Unscaled: a paused game still shows the character it pauses on.
    Step(Time::unscaledDeltaTime(), blocking);
}

void OccluderFade::OnDisable()
{
    // No further step would finish the fade, so coverage returns to whole at once.
    if (current != 1.0f) Apply(1.0f);
}

void OccluderFade::Apply(float value)
{
    current = value;
    // Looked up each time: the resource systems add and remove parts of a node as it is used.
    for (MeshRenderer* renderer : sceneObject().GetComponentsInChildren<MeshRenderer>(true)) renderer->coverage = value;
}

} // namespace Ostrel::Platform
