#pragma once

#include "platform/core/Color.h"
#include "platform/render/UiTexture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

// Everything the UI wants drawn in one frame, in painter's order, after the 3D scene with alpha
// blending. Built by the UI, consumed by the renderer: it lives here so the renderer never
// includes the UI.
struct UiDrawList {
    struct Vertex {
        glm::vec2 position; // screen pixels, origin top-left, +y down
        glm::vec2 uv;       // 0..1 over the batch texture, (0, 0) = first pixel of rgba; unused without one
        Color color;        // multiplies the texture sample
    };
    struct Batch {
        const UiTexture* texture = nullptr; // null: plain colour
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // triangles
    std::vector<Batch> batches;

    void Clear()
    {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

} // namespace Ostrel::Platform
