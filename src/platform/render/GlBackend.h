#pragma once

#include "platform/render/RenderBackend.h"
#include "platform/render/RenderFrame.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Ostrel::Platform {

struct UiTexture;

// Draws frames with OpenGL 3.3 core. Needs a current context for its whole life (construction to
// destruction). Meshes are uploaded on first use and kept; all instances of a frame go up in one
// buffer; each batch is one instanced draw.
class GlBackend final : public RenderBackend {
public:
    GlBackend();
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    void Submit(const RenderFrame& frame) override;
    void DrawUi(const UiDrawList& list, int screenWidth, int screenHeight) override;
    Stats LastStats() const override { return stats; }

    // The current framebuffer's pixels, RGBA, rows top to bottom.
    static std::vector<std::uint8_t> ReadPixels(int width, int height);

private:
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        unsigned name = 0;
        std::uint64_t version = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    struct LitUniforms;

    GpuMesh& MeshFor(const class Mesh& mesh);
    void BindInstances(std::uint32_t firstInstance);
    unsigned LitProgram(unsigned key);
    void DrawLit(const RenderFrame& frame, const ViewPass& view, const std::vector<DrawBatch>& batches,
                 bool dithered);
    void DrawBatches(const std::vector<DrawBatch>& batches);
    void DrawOne(const DrawBatch& batch);
    void ShadowPassDraw(const RenderFrame& frame);
    static void ShadowTarget(unsigned texture, unsigned framebuffer, int resolution);
    void ViewDraw(const RenderFrame& frame, const ViewPass& view);
    void SetLitUniforms(unsigned program, const RenderFrame& frame, const ViewPass& view);
    void SkyDraw(const RenderFrame& frame, const ViewPass& view);
    unsigned TextureFor(const UiTexture* texture);

    // Lit program variants, built on first use. The key is the batch's shading bits, DitherKey
    // (the screen-door discard, kept out of the common programs since a discard costs early depth
    // tests) and the point-light count from PointCountShift up.
    struct LitVariant {
        unsigned name = 0;
        std::uint64_t viewStamp = 0; // the view its uniforms were last set for
    };
    static constexpr unsigned DitherKey = 16u;
    static constexpr unsigned PointCountShift = 5u;
    static constexpr unsigned NoLitKey = ~0u;
    std::unordered_map<unsigned, LitVariant> litPrograms;
    unsigned currentLitKey = NoLitKey;
    std::uint64_t viewStamp = 0;
    unsigned shadowProgram = 0;
    unsigned skyProgram = 0;
    unsigned uiProgram = 0;
    unsigned emptyVao = 0;
    unsigned instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    unsigned shadowFramebuffer = 0; // kept from frame to frame
    unsigned shadowTexture = 0;
    bool stillLayerValid = false;
    int shadowResolution = 0;
    unsigned uiVao = 0;
    unsigned uiVertexBuffer = 0;
    unsigned uiIndexBuffer = 0;
    unsigned whiteTexture = 0;
    bool baseInstance = false;
    std::uint64_t frameCounter = 0;
    std::unordered_map<std::uint32_t, GpuMesh> meshes;
    std::unordered_map<const UiTexture*, GpuTexture> textures;
    Stats stats;
};

} // namespace Ostrel::Platform
