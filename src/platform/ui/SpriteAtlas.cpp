/*
 * Fills a texture from an image file, from one handed in or by drawing shapes in code, and keeps
 * the named sprites cut from it. Add checks rectangles against the texture's size, so the pixels
 * must be in place first; BuiltIn follows that order. Added sprites are owned by the atlas and
 * refer back to it.
 */
#include "platform/ui/SpriteAtlas.h"

#include "platform/core/Errors.h"
#include "platform/ui/Sprite.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

// Defined here, where Sprite is a complete type, because destroying the unique_ptrs in `named`
// requires it.
SpriteAtlas::SpriteAtlas() = default;
SpriteAtlas::~SpriteAtlas() = default;

SpriteAtlas::SpriteAtlas(UiTexture texture) : pixels(std::move(texture))
{
    if (pixels.version == 0) pixels.MarkChanged();
}

void SpriteAtlas::OnLoaded(const std::filesystem::path& file)
{
    const std::string where = file.generic_string() + ": field \"image\": ";
    if (image.empty()) throw DataError(where + "names the atlas's PNG file");
    const std::filesystem::path path = file.parent_path() / image;
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, which the byte count
    // below relies on; `channels` receives the file's own number.
    stbi_uc* decoded = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (!decoded) throw DataError(where + "cannot load " + path.generic_string() + " (" + stbi_failure_reason() + ")");
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.assign(decoded, decoded + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(decoded);
    pixels.MarkChanged();
}

Sprite& SpriteAtlas::Add(std::string name, glm::ivec4 rect)
{
    // An empty size is refused because Sprite would read it as the whole atlas.
    if (rect.x < 0 || rect.y < 0 || rect.z <= 0 || rect.w <= 0 || rect.x + rect.z > pixels.width ||
        rect.y + rect.w > pixels.height)
        throw ArgumentError("sprite \"" + name + "\" lies outside its " + std::to_string(pixels.width) + "x" +
                            std::to_string(pixels.height) + " atlas");
    // Sprites live behind unique_ptr, so returned references survive the vector's growth.
    named.emplace_back(std::move(name), std::make_unique<Sprite>(*this, glm::vec4(rect)));
    return *named.back().second;
}

Sprite* SpriteAtlas::Find(std::string_view name) const
{
    // With duplicate names the one added first is found.
    for (const auto& [spriteName, sprite] : named)
        if (spriteName == name) return sprite.get();
    return nullptr;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::BuiltIn()
{
    constexpr int Cell = 64;
    UiTexture texture;
    texture.width = Cell * 3;
    texture.height = Cell;
    // Starts as opaque white; the loop changes only alpha, so soft edges keep a white colour.
    texture.rgba.assign(static_cast<std::size_t>(texture.width * texture.height) * 4, 255);
    const float radius = Cell * 0.5f - 1.0f;
    for (int y = 0; y < Cell; ++y) {
        for (int x = 0; x < Cell; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - Cell * 0.5f, static_cast<float>(y) + 0.5f - Cell * 0.5f);
            // Coverage fades over one pixel around radius 31: d of 30.5 gives 1, 31 gives 0.5 and
            // 31.5 gives 0.
            const float disc = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            // The second term cuts out the inside below radius 27, leaving a band four pixels
            // thick.
            const float ring = std::min(disc, std::clamp(d - (radius - 4.0f) + 0.5f, 0.0f, 1.0f));
            // Index of the pixel's alpha byte; rows span all three cells. For cell 1, x 5, y 2 it
            // is (2 * 192 + 69) * 4 + 3 = 1815.
            const auto at = [&](int cell) {
                return (static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) +
                        static_cast<std::size_t>(cell * Cell + x)) * 4 + 3;
            };
            texture.rgba[at(0)] = static_cast<std::uint8_t>(std::lround(disc * 255.0f));
            texture.rgba[at(1)] = static_cast<std::uint8_t>(std::lround(ring * 255.0f));
            // The white cell is opaque only inside its inset, so the ring's right edge, sampled
            // bilinearly, blends into clear pixels instead of drawing a hairline.
            const bool insideWhite = x >= 8 && x < Cell - 8 && y >= 8 && y < Cell - 8;
            if (!insideWhite) texture.rgba[at(2)] = 0;
        }
    }
    auto atlas = std::make_unique<SpriteAtlas>(std::move(texture));
    atlas->Add("circle", {0, 0, Cell, Cell});
    atlas->Add("ring", {Cell, 0, Cell, Cell});
    // Inset, so bilinear sampling at the edges never reaches the ring next to it.
    atlas->Add("white", {Cell * 2 + 8, 8, Cell - 16, Cell - 16});
    return atlas;
}

} // namespace Ostrel::Platform
