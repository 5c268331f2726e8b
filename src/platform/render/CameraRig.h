#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// Moves its object (a camera, or the parent of one) after a target transform: it keeps `offset`
// (world space) from the target, eases towards it over about `smoothTime` seconds, and then adds
// a shake from its noise stage. The shake is applied on top of the followed pose, never fed back
// into it, so shaking never drifts the camera. Runs after every other LateUpdate, so it sees
// where the target ended the frame.
class CameraRig : public Component {
    OSTREL_TYPE(CameraRig)
public:
    static constexpr int ExecutionOrder = 1000;

    template <class V>
    void Fields(V& v)
    {
        v("target", target);
        v("offset", offset);
        v("smoothTime", smoothTime);
        v("lookAtTarget", lookAtTarget);
        v("noiseAmplitude", noiseAmplitude);
        v("noiseFrequency", noiseFrequency);
        v("sizeReferenceFieldOfView", sizeReferenceFieldOfView);
        v("sizeReferenceAspect", sizeReferenceAspect);
        v("amplitudeGain", amplitudeGain);
    }

    Ref<Transform> target;
    glm::vec3 offset{0.0f, 10.0f, -8.0f};
    float smoothTime = 0.15f;  // seconds; 0 follows rigidly
    bool lookAtTarget = false; // false keeps the authored rotation
    float noiseAmplitude = 0.0f; // metres of shake; 0 is still
    float noiseFrequency = 1.0f; // shakes per second
    // When above 0: `offset` is what the rig keeps with a camera of this vertical field of view
    // (degrees) on a screen of `sizeReferenceAspect` (width / height). On any other field of view or
    // screen shape the rig moves nearer or farther along the offset so the target stays the same
    // size relative to the screen's short side: a phone held upright frames the character as a
    // landscape window does.
    float sizeReferenceFieldOfView = 0.0f;
    float sizeReferenceAspect = 16.0f / 9.0f;
    // Scales the noise profile above: a profile of a few centimetres with gain 0 at rest, raised
    // for a moment by game code (a gain of 2.5 is a short, readable shake).
    float amplitudeGain = 1.0f;

    void SetNoise(float amplitude, float frequency)
    {
        noiseAmplitude = amplitude;
        noiseFrequency = frequency;
    }
    // Jumps to the followed pose at once (after a teleport or a scene load).
    void Snap();
    // The pose before the shake.
    glm::vec3 followedPosition() const { return followed; }
    // The shake offset at a time, for the given amplitude and frequency; bounded by amplitude.
    static glm::vec3 Noise(float time, float amplitude, float frequency);
    // How much longer the offset gets on a camera of `fieldOfView` on a screen of `aspect`, against
    // the reference ones; 1 when they match.
    static float DistanceFactor(float fieldOfView, float aspect, float referenceFieldOfView, float referenceAspect);
    // The offset as the rig applies it now (scaled by DistanceFactor for the camera it moves).
    glm::vec3 AppliedOffset() const;

    void Start() override;
    void LateUpdate() override;

    // One step of the follow, with an explicit frame time and clock (Update uses Time).
    void Step(float deltaSeconds, float time);

private:
    glm::vec3 followed{0.0f};
    glm::vec3 velocity{0.0f};
    bool placed = false;
};

} // namespace Ostrel::Platform
