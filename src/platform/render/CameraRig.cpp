#include "platform/render/CameraRig.h"

#include "platform/core/SceneObject.h"
#include "platform/loop/Clock.h"
#include "platform/render/Camera.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {

// Critically damped spring towards `goal` (the usual SmoothDamp): reaches it in about smoothTime
// without overshoot, and copes with frame times that vary.
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 goal, glm::vec3& velocity, float smoothTime, float dt)
{
    float omega = 2.0f / std::max(smoothTime, 1e-4f);
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - goal;
    glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 result = goal + (change + temp) * decay;
    // Never pass the goal.
    if (glm::dot(goal - current, result - goal) > 0.0f) {
        result = goal;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

} // namespace

glm::vec3 CameraRig::Noise(float time, float amplitude, float frequency)
{
    if (amplitude == 0.0f) return glm::vec3(0.0f);
    // Three sines per axis at unrelated rates read as random shake, are smooth, and stay within
    // the amplitude (weights add up to 1).
    float t = time * frequency * glm::two_pi<float>();
    auto axis = [t](float a, float b, float c) {
        return 0.5f * std::sin(t * 1.0f + a) + 0.3f * std::sin(t * 2.17f + b) + 0.2f * std::sin(t * 3.71f + c);
    };
    return amplitude * glm::vec3(axis(0.0f, 1.3f, 2.9f), axis(2.1f, 0.4f, 4.2f), axis(4.4f, 3.3f, 0.7f));
}

float CameraRig::DistanceFactor(float fieldOfView, float aspect, float referenceFieldOfView, float referenceAspect)
{
    // On screen, a metre at distance d spans height / (2 d tan(fov / 2)) pixels; over the short
    // side that is (height / short side) / (2 d tan(fov / 2)), which the factor keeps equal.
    auto reach = [](float fov, float a) {
        const float tallness = a >= 1.0f ? 1.0f : 1.0f / std::max(a, 1e-3f);
        return tallness / std::tan(glm::radians(std::clamp(fov, 1.0f, 179.0f)) * 0.5f);
    };
    if (!(referenceFieldOfView > 0.0f) || !(aspect > 0.0f) || !(referenceAspect > 0.0f)) return 1.0f;
    return reach(fieldOfView, aspect) / reach(referenceFieldOfView, referenceAspect);
}

glm::vec3 CameraRig::AppliedOffset() const
{
    if (!(sizeReferenceFieldOfView > 0.0f)) return offset;
    const Camera* camera = sceneObject().GetComponentInChildren<Camera>();
    if (!camera || camera->orthographic) return offset;
    return offset * DistanceFactor(camera->fieldOfView, camera->aspect(), sizeReferenceFieldOfView, sizeReferenceAspect);
}

void CameraRig::Start()
{
    Snap();
}

void CameraRig::Snap()
{
    if (Transform* t = target.Get()) followed = t->position() + AppliedOffset();
    else followed = transform().position();
    velocity = glm::vec3(0.0f);
    placed = true;
    transform().SetPosition(followed);
    if (lookAtTarget && target) transform().LookAt(target->position());
}

void CameraRig::LateUpdate()
{
    Step(Time::deltaTime(), Time::time());
}

void CameraRig::Step(float deltaSeconds, float time)
{
    if (!placed) Snap();
    if (Transform* t = target.Get()) {
        glm::vec3 goal = t->position() + AppliedOffset();
        followed = smoothTime <= 0.0f || deltaSeconds <= 0.0f
                       ? (smoothTime <= 0.0f ? goal : followed)
                       : SmoothDamp(followed, goal, velocity, smoothTime, deltaSeconds);
        if (lookAtTarget) {
            transform().SetPosition(followed);
            transform().LookAt(t->position());
        }
    }
    transform().SetPosition(followed + Noise(time, noiseAmplitude * amplitudeGain, noiseFrequency));
}

} // namespace Ostrel::Platform
