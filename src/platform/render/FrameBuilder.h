#pragma once

#include "platform/render/RenderFrame.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Ostrel::Platform {

class Scene;
class Mesh;

// Turns a scene into a RenderFrame: picks the sun and the nearest point lights, fits the shadow
// map to the main camera, culls every renderer and particle against each camera (by layer and
// frustum) and the shadow casters against the light, sorts opaque instances by mesh and
// transparent ones back to front, and cuts them into instanced batches. Pure CPU work, so it runs
// and is measured without a GL context.
class FrameBuilder {
public:
    void Build(Scene& scene, RenderFrame& frame);

private:
    struct Candidate {
        const Mesh* mesh;
        glm::mat4 model;
        glm::vec3 center;
        float radius;
        glm::vec4 color;
        glm::vec4 emission;
        int layer;
        bool castShadows;
        bool transparent;
        bool dithered;
        std::uint8_t shading;
        const void* owner; // the renderer, null for a particle
    };

    void Gather(Scene& scene);
    static constexpr std::uint64_t IndexMask = (1u << 24) - 1;
    static constexpr std::uint64_t DepthSteps = 1u << 20;
    static constexpr float BroadRadius = 8.0f; // metres of bounds radius that make an instance a ground
    static std::uint64_t OpaqueKey(std::uint8_t shading, bool broad, std::uint32_t meshId, float depth01,
                                   std::uint32_t index);
    void ShadeCandidates(const std::vector<PointLightData>& lights);
    void EmitOpaque(RenderFrame& frame, std::vector<DrawBatch>& batches);
    void EmitTransparent(RenderFrame& frame, std::vector<DrawBatch>& batches);
    // Adds an instance to the last batch, or starts a batch (always when split is set).
    static void Append(RenderFrame& frame, const Candidate& c, std::vector<DrawBatch>& batches, bool split);

    std::vector<Candidate> candidates;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> ditherKeys;
    std::vector<std::uint64_t> batchDepth;
    std::vector<std::size_t> order;
    std::vector<DrawBatch> sortedBatches;
    std::vector<std::pair<float, std::uint32_t>> depthOrder;
    // Where each shadow caster stood last frame, and a digest of the still layer then drawn.
    struct CasterPlace {
        glm::mat4 model;
        int stillFrames; // frames it has stood there, up to StillFramesToSettle
    };
    static constexpr int StillFramesToSettle = 30;
    std::unordered_map<const void*, CasterPlace> casterPlaces;
    std::unordered_map<const void*, CasterPlace> nextCasterPlaces;
    std::vector<std::uint64_t> movingKeys;
    std::uint64_t stillDigest = 0;
    std::vector<std::pair<std::uint32_t, glm::ivec4>> stillSquares; // candidate, shadow-map texels
    glm::ivec4 lastMovingArea{0};
    glm::vec3 shadowLightDirection{0.0f}; // the sun's way as the shadow map last took it
};

} // namespace Ostrel::Platform
