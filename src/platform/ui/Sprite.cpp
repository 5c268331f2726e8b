/*
 * Resolves a sprite's pixel rectangle against its atlas, converts it to uvs and rejects a loaded
 * sprite that does not fit. The atlas is looked up through the Ref on each query, so the answers
 * follow its current state. The bounds check, uvs and size share PixelRect and thus its
 * whole-atlas rule.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/Errors.h"
#include "platform/ui/SpriteAtlas.h"

namespace Ostrel::Platform {

Sprite::Sprite(SpriteAtlas& owner, glm::vec4 pixelRect) : atlas(owner), rect(pixelRect) {}

glm::vec4 Sprite::PixelRect() const
{
    const SpriteAtlas* source = atlas.Get();
    if (!source) return glm::vec4(0.0f);
    // One side of zero or less is enough to select the whole atlas, and x and y are then ignored:
    // {10, 10, 0, 32} on a 192x64 atlas gives {0, 0, 192, 64}.
    if (rect.z <= 0.0f || rect.w <= 0.0f)
        return {0.0f, 0.0f, static_cast<float>(source->texture().width), static_cast<float>(source->texture().height)};
    return rect;
}

std::string Sprite::Problem() const
{
    const SpriteAtlas* source = atlas.Get();
    if (!source) return "field \"atlas\": a sprite needs its atlas";
    const UiTexture& image = source->texture();
    const glm::vec4 r = PixelRect();
    // Touching the far edge is allowed, and PixelRect has already replaced sizes of zero or less.
    if (r.x < 0.0f || r.y < 0.0f || r.x + r.z > static_cast<float>(image.width) || r.y + r.w > static_cast<float>(image.height))
        return "field \"rect\": lies outside the " + std::to_string(image.width) + "x" + std::to_string(image.height) + " atlas";
    return {};
}

void Sprite::OnLoaded(const std::filesystem::path& file)
{
    if (std::string problem = Problem(); !problem.empty()) throw DataError(file.generic_string() + ": " + problem);
}

const UiTexture* Sprite::texture() const
{
    const SpriteAtlas* source = atlas.Get();
    return source ? &source->texture() : nullptr;
}

glm::vec2 Sprite::uvMin() const
{
    const UiTexture* image = texture();
    // Avoids dividing by an empty texture's size; together with uvMax this yields the full 0..1
    // range.
    if (!image || image->width <= 0 || image->height <= 0) return glm::vec2(0.0f);
    const glm::vec4 r = PixelRect();
    return glm::vec2(r.x, r.y) / glm::vec2(image->width, image->height);
}

glm::vec2 Sprite::uvMax() const
{
    const UiTexture* image = texture();
    if (!image || image->width <= 0 || image->height <= 0) return glm::vec2(1.0f);
    const glm::vec4 r = PixelRect();
    return glm::vec2(r.x + r.z, r.y + r.w) / glm::vec2(image->width, image->height);
}

glm::vec2 Sprite::pixelSize() const
{
    const glm::vec4 r = PixelRect();
    return {r.z, r.w};
}

} // namespace Ostrel::Platform
