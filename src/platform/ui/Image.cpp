/*
 * Turns an image's rectangle, colour and fill settings into mesh geometry: one quad for plain,
 * horizontal and vertical fills, a triangle fan for a radial one. Populate settles the colour,
 * texture, uv range and fill fraction, then either trims the rectangle itself or hands those
 * values to PopulateRadial. Both look uvs up against the full rectangle, so a partial fill crops
 * the sprite instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include "platform/ui/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ostrel::Platform {

namespace {

constexpr float TwoPi = 6.28318530718f;

// Maps a local point of the rectangle to the sprite's uv rectangle (uv y grows downwards).
struct UvMap {
    glm::vec2 rectMin, rectMax, uvMin, uvMax;
    glm::vec2 operator()(glm::vec2 p) const
    {
        // The lower bound keeps a rectangle without width or height from dividing by zero.
        const glm::vec2 t = (p - rectMin) / glm::max(rectMax - rectMin, glm::vec2(1e-6f));
        // Local y points up while uv y points down, so rectMin.y maps to uvMax.y, the sprite's
        // bottom edge.
        return {uvMin.x + (uvMax.x - uvMin.x) * t.x, uvMax.y + (uvMin.y - uvMax.y) * t.y};
    }
};

glm::vec2 OriginDirection(ImageFillOrigin origin)
{
    switch (origin) {
    case ImageFillOrigin::Left: return {-1.0f, 0.0f};
    case ImageFillOrigin::Right: return {1.0f, 0.0f};
    case ImageFillOrigin::Bottom: return {0.0f, -1.0f};
    case ImageFillOrigin::Top: break;
    }
    return {0.0f, 1.0f};
}

// Angle of v from `from`, turning clockwise (y up), in [0, 2pi).
float ClockwiseAngle(glm::vec2 from, glm::vec2 v)
{
    // atan2 of cross and dot gives the counter-clockwise angle, hence the minus. From (0, 1) to
    // (1, 1) the cross is -1 and the dot 1, which yields +pi/4.
    float angle = -std::atan2(from.x * v.y - from.y * v.x, glm::dot(from, v));
    if (angle < 0.0f) angle += TwoPi;
    return angle;
}

glm::vec2 RotateClockwise(glm::vec2 v, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

} // namespace

void Image::Populate(UiMeshBuilder& builder, glm::vec2 rectMin, glm::vec2 rectMax, Color tint)
{
    const Color drawColor = Multiply(color, tint);
    if (drawColor.a <= 0.0f) return;
    const Sprite* image = sprite.Get();
    const UiTexture* texture = image ? image->texture() : nullptr;
    const glm::vec2 uvMin = image ? image->uvMin() : glm::vec2(0.0f);
    const glm::vec2 uvMax = image ? image->uvMax() : glm::vec2(1.0f);
    // std::clamp would let NaN through, so a fill that is not finite counts as empty.
    const float fill = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;

    glm::vec2 lo = rectMin, hi = rectMax;
    switch (fillMethod) {
    case ImageFillMethod::None: break;
    case ImageFillMethod::Horizontal:
        // On a rectangle from x 0 to 200 with fill 0.25, Right keeps 150..200; any other origin
        // keeps 0..50.
        if (fillOrigin == ImageFillOrigin::Right) lo.x = hi.x - (hi.x - lo.x) * fill;
        else hi.x = lo.x + (hi.x - lo.x) * fill;
        break;
    case ImageFillMethod::Vertical:
        if (fillOrigin == ImageFillOrigin::Top) lo.y = hi.y - (hi.y - lo.y) * fill;
        else hi.y = lo.y + (hi.y - lo.y) * fill;
        break;
    case ImageFillMethod::Radial:
        if (fill <= 0.0f) return;
        PopulateRadial(builder, rectMin, rectMax, fill, drawColor, texture, uvMin, uvMax);
        return;
    }
    if (fillMethod != ImageFillMethod::None && fill <= 0.0f) return;
    const UvMap uv{rectMin, rectMax, uvMin, uvMax};
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    const UiMeshBuilder::Point quad[4] = {{corners[0], uv(corners[0])},
                                          {corners[1], uv(corners[1])},
                                          {corners[2], uv(corners[2])},
                                          {corners[3], uv(corners[3])}};
    builder.AddQuad(quad, drawColor, texture);
}

void Image::PopulateRadial(UiMeshBuilder& builder, glm::vec2 rectMin, glm::vec2 rectMax, float fill,
                           const Color& drawColor, const UiTexture* texture, glm::vec2 uvMin, glm::vec2 uvMax) const
{
    // The sweep is measured in the unit square and stretched onto the rectangle, so the drawn
    // area is the fill fraction whatever the rectangle's aspect (a quarter is one quadrant).
    const glm::vec2 centre = (rectMin + rectMax) * 0.5f;
    const glm::vec2 half = (rectMax - rectMin) * 0.5f;
    // Counter-clockwise fills sweep clockwise in a mirrored square, then mirror back.
    const float mirror = fillClockwise ? 1.0f : -1.0f;
    const glm::vec2 start = OriginDirection(fillOrigin) * glm::vec2(mirror, 1.0f);
    const float sweep = fill * TwoPi;
    // Dividing by the larger component pushes a direction out to the edge of the unit square:
    // (0.6, 0.8) becomes (0.75, 1).
    const auto onSquare = [](glm::vec2 direction) {
        return direction / std::max(std::abs(direction.x), std::abs(direction.y));
    };

    std::vector<std::pair<float, glm::vec2>> border{{0.0f, onSquare(start)}};
    // Corners inside the sweep must be fan points, or the outline would cut straight across them.
    // Clockwise from Top with fill 0.25, only (1, 1) at pi/4 lies below pi/2, so the border is (0,
    // 1), (1, 1), (1, 0).
    for (glm::vec2 corner : {glm::vec2(1.0f, 1.0f), glm::vec2(1.0f, -1.0f), glm::vec2(-1.0f, -1.0f), glm::vec2(-1.0f, 1.0f)}) {
        const float angle = ClockwiseAngle(start, corner);
        if (angle > 0.0f && angle < sweep) border.emplace_back(angle, corner);
    }
    // The corner order depends on the start side, so they are sorted by angle; the end point goes
    // in afterwards because its angle exceeds those kept.
    std::sort(border.begin(), border.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    border.emplace_back(sweep, onSquare(RotateClockwise(start, sweep)));

    const UvMap uv{rectMin, rectMax, uvMin, uvMax};
    std::vector<UiMeshBuilder::Point> fan{{centre, uv(centre)}};
    for (const auto& [angle, unit] : border) {
        const glm::vec2 p = centre + unit * glm::vec2(mirror, 1.0f) * half;
        fan.push_back({p, uv(p)});
    }
    builder.AddFan(fan, drawColor, texture);
}

} // namespace Ostrel::Platform
