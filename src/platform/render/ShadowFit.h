#pragma once

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// The sun's shadow projection for a camera. The shadow map covers a sphere around the part of the
// camera's view out to the shadow distance. The sphere's size depends only on the lens, so turning
// the camera never rescales the map, and its centre is snapped to whole shadow-map texels in light
// space, so moving the camera slides the map by whole texels: shadow edges stay put instead of
// crawling.
struct ShadowFit {
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float verticalFov = 60.0f; // degrees
    float aspect = 16.0f / 9.0f;
    float nearClip = 0.3f;
    float shadowDistance = 45.0f;
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f}; // the way the light travels
    int resolution = 2048;
    float casterReach = 60.0f; // metres towards the light from which casters still reach the sphere
    // Metres (rounded to whole texels) the centre moves by at a time, in all three light axes; the
    // sphere grows to cover the view between steps. While the camera stays within a step the
    // projection is the same, so a map drawn once keeps serving. 0: every texel.
    float snapStep = 0.0f;

    struct Result {
        glm::mat4 lightView{1.0f};
        glm::mat4 lightProjection{1.0f};
        glm::mat4 lightViewProjection{1.0f};
        glm::vec3 center{0.0f}; // world centre of the covered sphere, after snapping
        float radius = 1.0f;
    };
    Result Compute() const;
};

} // namespace Ostrel::Platform
