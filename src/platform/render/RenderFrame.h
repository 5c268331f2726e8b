#pragma once

#include "platform/core/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/SkyMaterial.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

class Mesh;

// One drawn copy of a mesh: its model matrix as three rows (the fourth is 0 0 0 1), its colour and
// emission. emission.w carries the shading flags below.
struct InstanceData {
    glm::vec4 row0;
    glm::vec4 row1;
    glm::vec4 row2;
    glm::vec4 color;
    glm::vec4 emission;
};

// Bits, stored as a whole float in emission.w.
namespace InstanceFlags {
constexpr unsigned Unlit = 1u;           // no lights, shadows or ambient: colour plus emission
constexpr unsigned NoShadowReceive = 2u; // lit, but never in shadow
constexpr unsigned Faceted = 4u;         // one normal per triangle, from the screen-space slope
// Bits 4..11 hold how much of a dithered instance is drawn, 0..255 (see ViewPass::dithered).
constexpr unsigned CoverageShift = 4u;
constexpr unsigned CoverageSteps = 255u;
} // namespace InstanceFlags

// What the instances of a batch need from the lit shader; a backend may build a cheaper program
// for each combination. Taken from the instance flags, the mesh renderer and the point lights.
namespace Shading {
constexpr std::uint8_t Unlit = 1u;           // colour plus emission, fogged
constexpr std::uint8_t Faceted = 2u;         // one normal per triangle
constexpr std::uint8_t ReceivesShadow = 4u;  // darkened where the shadow map says so
constexpr std::uint8_t PointLit = 8u;        // inside the reach of one of the frame's point lights
} // namespace Shading

// Instances [first, first + count) of frame.instances, all of one mesh and one shading: one
// instanced draw call.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    std::uint8_t shading = 0;
};

struct ViewPass {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 eye{0.0f};
    glm::ivec4 viewport{0, 0, 1, 1}; // x, y from the top-left, width, height in pixels
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    std::vector<DrawBatch> opaque;
    // Opaque instances drawn with a screen-door pattern that leaves out part of their pixels (a
    // tree fading while it hides the character): they keep writing depth and need no sorting.
    std::vector<DrawBatch> dithered;
    std::vector<DrawBatch> transparent; // back to front; neighbours of one mesh share a batch
};

// The shadow map in two layers: casters that stood still since the last frame, and those that
// moved. While `stillChanged` is false the still casters would draw the same depths as last frame
// (same projection, same casters in the same places), so a backend may keep the map it drew and
// bring it up to date inside `patch` alone: the texels the moving casters covered last frame or
// cover now. Clearing the patch and drawing `patchCasters` (the still casters that reach into it)
// and the moving casters there gives the map a full redraw would.
struct ShadowPass {
    bool enabled = false;
    int resolution = 1024;
    glm::mat4 lightViewProjection{1.0f};
    float texelWorldSize = 0.05f; // metres one shadow-map texel covers
    std::vector<DrawBatch> casters; // the still ones
    std::vector<DrawBatch> movingCasters;
    std::vector<DrawBatch> patchCasters;
    bool stillChanged = true;
    // Texels: x, y from the map's first row, width, height; empty when nothing moves.
    glm::ivec4 patch{0, 0, 0, 0};
};

struct PointLightData {
    glm::vec3 position{0.0f};
    float range = 10.0f;
    glm::vec3 color{1.0f}; // intensity applied
};

// Everything one frame draws, built on the CPU by FrameBuilder and consumed by a backend. Reused
// from frame to frame so its vectors keep their capacity.
struct RenderFrame {
    int screenWidth = 1;
    int screenHeight = 1;
    std::vector<InstanceData> instances;
    ShadowPass shadow;
    std::vector<ViewPass> views;
    std::vector<PointLightData> pointLights;

    bool sunEnabled = false;
    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f}; // the way the light travels
    glm::vec3 sunColor{0.0f};                  // intensity applied
    float shadowStrength = 0.75f;
    glm::vec3 ambientSky{0.5f};
    glm::vec3 ambientEquator{0.5f};
    glm::vec3 ambientGround{0.5f};
    bool fog = false;
    glm::vec3 fogColor{0.7f};
    float fogStart = 30.0f;
    float fogEnd = 120.0f;
    SkyMaterial sky;

    void Clear()
    {
        instances.clear();
        shadow.casters.clear();
        shadow.movingCasters.clear();
        shadow.patchCasters.clear();
        shadow.enabled = false;
        shadow.stillChanged = true;
        shadow.patch = {0, 0, 0, 0};
        // Views are resized by the builder, not cleared, so their batch lists keep their capacity.
        for (auto& v : views) {
            v.opaque.clear();
            v.dithered.clear();
            v.transparent.clear();
        }
        pointLights.clear();
    }
    std::size_t DrawCallCount() const
    {
        // A shadow map drawn in full: what a backend that keeps it draws on a frame that changes it.
        std::size_t calls = shadow.casters.size() + shadow.movingCasters.size();
        for (const auto& v : views) calls += v.opaque.size() + v.dithered.size() + v.transparent.size();
        return calls;
    }
};

} // namespace Ostrel::Platform
