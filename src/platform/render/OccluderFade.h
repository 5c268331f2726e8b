#pragma once

#include "platform/core/Component.h"

namespace Ostrel::Platform {

class Screen;
class Transform;

// Fades its object's renderers (dithered, see MeshRenderer::coverage) while the object stands
// between the main camera and what the camera follows, and brings them back when it no longer
// does. The object's blocking volume is an upright cylinder on its origin, scaled with it. What
// the camera follows is the target of the CameraRig on the main camera or its parents; the line of
// sight is tested to the target's feet, middle and head (`focusHeights` below and above it).
// Runs after the camera rig, so it judges the pose that is drawn. Where nothing is drawn (a headless
// run) it does nothing and its renderers stay whole.
class OccluderFade : public Component {
    OSTREL_TYPE(OccluderFade)
public:
    static constexpr int ExecutionOrder = 1010;

    template <class V>
    void Fields(V& v)
    {
        v("radius", radius);
        v("bottom", bottom);
        v("height", height);
        v("fadedCoverage", fadedCoverage);
        v("fadeTime", fadeTime);
        v("focusBelow", focusBelow);
        v("focusAbove", focusAbove);
    }

    float radius = 1.2f;         // metres, before the object's scale
    float bottom = 0.0f;         // metres above the origin where the volume starts
    float height = 4.0f;         // metres of volume above `bottom`
    float fadedCoverage = 0.3f;  // share of pixels drawn while it blocks the view
    float fadeTime = 0.2f;       // seconds for a full fade either way
    float focusBelow = 0.7f;     // metres from the followed point down to the feet
    float focusAbove = 0.8f;     // metres from the followed point up to the head

    // Whether the object hides any of the focus points from `eye`, with its present pose.
    bool Blocks(const glm::vec3& eye, const glm::vec3& focus) const;
    float coverage() const { return current; }
    // One step of the fade with an explicit frame time (LateUpdate uses Time).
    void Step(float deltaSeconds, bool blocking);

    void LateUpdate() override;
    void OnDisable() override;

private:
    void Apply(float value);
    float current = 1.0f;
    const Screen* screen = nullptr; // looked up once: asked every frame by every tree and rock
};

} // namespace Ostrel::Platform
