/*
 * Turns widget-local polygons into projected vertices, indices and batches at the end of the
 * caller's draw list. AddQuad and AddFan both emit vertices, append their indices and only then
 * call UseTexture, which finds the new triangles by counting back from the end of the index list.
 * The matrix is applied as vertices are emitted, so SetTransform must come before the shapes it is
 * meant for.
 */
#include "platform/ui/UiMeshBuilder.h"

#include "platform/ui/Font.h"

#include <cmath>

namespace Ostrel::Platform {

UiMeshBuilder::UiMeshBuilder(UiDrawList& list, Font* font) : list(list), textFont(font)
{
    if (font) {
        whiteTexture = &font->atlas();
        whiteUv = font->WhiteUv();
    }
}

const UiTexture* UiMeshBuilder::Resolve(const UiTexture* texture) const { return texture ? texture : whiteTexture; }

glm::vec2 UiMeshBuilder::ToScreen(glm::vec2 local) const
{
    const glm::vec4 h = matrix * glm::vec4(local, 0.0f, 1.0f);
    // Only a w within 1e-6 of zero is replaced, which avoids a division by zero; a negative w is
    // divided by as it is.
    const float w = std::abs(h.w) > 1e-6f ? h.w : 1e-6f;
    return {h.x / w, h.y / w};
}

float UiMeshBuilder::PixelsPerUnit(glm::vec2 at) const
{
    return glm::length(ToScreen(at + glm::vec2(0.0f, 1.0f)) - ToScreen(at));
}

std::uint32_t UiMeshBuilder::Emit(const Point& point, const Color& color, bool plain)
{
    list.vertices.push_back({ToScreen(point.position), plain && whiteTexture ? whiteUv : point.uv, color});
    return static_cast<std::uint32_t>(list.vertices.size() - 1);
}

void UiMeshBuilder::UseTexture(const UiTexture* texture, std::uint32_t indexCount)
{
    const auto end = static_cast<std::uint32_t>(list.indices.size());
    // A batch grows only if its range ends where the new indices start: with one quad at 0..5 and
    // a second just appended, 0 + 6 == 12 - 6, so the count becomes 12.
    if (!list.batches.empty() && list.batches.back().texture == texture &&
        list.batches.back().firstIndex + list.batches.back().indexCount == end - indexCount) {
        list.batches.back().indexCount += indexCount;
        return;
    }
    list.batches.push_back({texture, end - indexCount, indexCount});
}

void UiMeshBuilder::AddQuad(const Point (&corners)[4], const Color& color, const UiTexture* texture)
{
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i) v[i] = Emit(corners[i], color, !texture);
    list.indices.insert(list.indices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    UseTexture(Resolve(texture), 6);
}

void UiMeshBuilder::AddFan(std::span<const Point> points, const Color& color, const UiTexture* texture)
{
    // Fewer than three points make no triangle, and the size() - 2 below would wrap around for an
    // empty span. Five points give three triangles, nine indices.
    if (points.size() < 3) return;
    const std::uint32_t first = Emit(points[0], color, !texture);
    std::uint32_t previous = Emit(points[1], color, !texture);
    for (std::size_t i = 2; i < points.size(); ++i) {
        const std::uint32_t current = Emit(points[i], color, !texture);
        list.indices.insert(list.indices.end(), {first, previous, current});
        previous = current;
    }
    UseTexture(Resolve(texture), static_cast<std::uint32_t>((points.size() - 2) * 3));
}

} // namespace Ostrel::Platform
