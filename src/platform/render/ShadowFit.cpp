#include "platform/render/ShadowFit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

ShadowFit::Result ShadowFit::Compute() const
{
    Result result;
    float n = std::max(nearClip, 0.01f);
    float f = std::max(shadowDistance, n + 0.1f);
    float tanY = std::tan(glm::radians(std::clamp(verticalFov, 1.0f, 179.0f)) * 0.5f);
    float tanX = tanY * std::max(aspect, 0.01f);
    // Smallest sphere centred on the view axis that holds both end rectangles of the view slice.
    float nearDiag2 = (tanX * tanX + tanY * tanY) * n * n;
    float farDiag2 = (tanX * tanX + tanY * tanY) * f * f;
    float along = std::clamp((f * f + farDiag2 - n * n - nearDiag2) / (2.0f * (f - n)), n, f);
    float radius = std::sqrt((f - along) * (f - along) + farDiag2);
    // The snapped centre is off the true one by up to half a step along each axis.
    float step = std::max(snapStep, 0.0f);
    radius += step * 0.87f;
    // A whole number of metres: float noise in the lens maths must not rescale the map.
    radius = std::ceil(radius);

    glm::vec3 dir = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Rotation only: translation goes into the projection, where it can be snapped.
    glm::mat4 view = glm::lookAt(glm::vec3(0.0f), dir, up);

    glm::vec3 forwardUnit = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    glm::vec3 center = eye + forwardUnit * along;
    glm::vec3 lightCenter = glm::vec3(view * glm::vec4(center, 1.0f));
    float texel = 2.0f * radius / static_cast<float>(std::max(resolution, 1));
    float planar = texel * std::max(1.0f, std::round(step / texel));
    lightCenter.x = std::round(lightCenter.x / planar) * planar;
    lightCenter.y = std::round(lightCenter.y / planar) * planar;
    if (step > 0.0f) lightCenter.z = std::round(lightCenter.z / step) * step;

    glm::mat4 projection = glm::ortho(lightCenter.x - radius, lightCenter.x + radius, lightCenter.y - radius,
                                      lightCenter.y + radius, lightCenter.z - radius - casterReach,
                                      lightCenter.z + radius);
    result.lightView = view;
    result.lightProjection = projection;
    result.lightViewProjection = projection * view;
    result.center = glm::vec3(glm::inverse(view) * glm::vec4(lightCenter, 1.0f));
    result.radius = radius;
    return result;
}

} // namespace Ostrel::Platform
