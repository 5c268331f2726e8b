#pragma once

#include "platform/core/Color.h"
#include "platform/render/UiDrawList.h"

#include <glm/glm.hpp>

#include <span>

namespace Ostrel::Platform {

class Font;

// Appends a widget's triangles to a draw list: maps the widget's local points (canvas units) to
// screen pixels through one homogeneous matrix (affine for screen-space canvases, the camera's
// projection for world-space ones) and merges consecutive triangles of one texture into a batch.
class UiMeshBuilder {
public:
    struct Point {
        glm::vec2 position; // widget-local, canvas units
        glm::vec2 uv;
    };

    UiMeshBuilder(UiDrawList& list, Font* font);

    // localToScreen maps (x, y, 0, 1) to (px * w, py * w, _, w).
    void SetTransform(const glm::mat4& localToScreen) { matrix = localToScreen; }
    const glm::mat4& transform() const { return matrix; }
    // Screen pixels per canvas unit near a local point (used to pick glyph sizes).
    float PixelsPerUnit(glm::vec2 at) const;
    glm::vec2 ToScreen(glm::vec2 local) const;

    // Null when no font could be loaded; text then draws nothing.
    Font* font() const { return textFont; }

    // Quad corners in order bottom-left, bottom-right, top-right, top-left. Without a texture the
    // triangles are plain colour (drawn from the font atlas's white point when there is a font).
    void AddQuad(const Point (&corners)[4], const Color& color, const UiTexture* texture);
    // Triangle fan around points[0].
    void AddFan(std::span<const Point> points, const Color& color, const UiTexture* texture);

private:
    std::uint32_t Emit(const Point& point, const Color& color, bool plain);
    const UiTexture* Resolve(const UiTexture* texture) const;
    void UseTexture(const UiTexture* texture, std::uint32_t indexCount);

    UiDrawList& list;
    Font* textFont;
    const UiTexture* whiteTexture = nullptr;
    glm::vec2 whiteUv{0.0f};
    glm::mat4 matrix{1.0f};
};

} // namespace Ostrel::Platform
