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
        v("amplitudeGain", amplitudeGain);
    }

    Ref<Transform> target;
    glm::vec3 offset{0.0f, 10.0f, -8.0f};
    float smoothTime = 0.15f;  // seconds; 0 follows rigidly
    bool lookAtTarget = false; // false keeps the authored rotation
    float noiseAmplitude = 0.0f; // metres of shake; 0 is still
    float noiseFrequency = 1.0f; // shakes per second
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
