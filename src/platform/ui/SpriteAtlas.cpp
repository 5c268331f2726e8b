#include "platform/ui/SpriteAtlas.h"

#include "platform/core/Errors.h"

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace Ostrel::Platform {

SpriteAtlas::SpriteAtlas(UiTexture texture) : image(std::make_shared<UiTexture>(std::move(texture)))
{
    if (image->version == 0) image->MarkChanged();
}

Sprite& SpriteAtlas::Add(std::string name, glm::ivec4 rect)
{
    if (rect.x < 0 || rect.y < 0 || rect.z <= 0 || rect.w <= 0 || rect.x + rect.z > image->width ||
        rect.y + rect.w > image->height)
        throw ArgumentError("sprite \"" + name + "\" lies outside its " + std::to_string(image->width) + "x" +
                            std::to_string(image->height) + " atlas");
    const glm::vec2 size(static_cast<float>(image->width), static_cast<float>(image->height));
    const glm::vec2 uvMin = glm::vec2(rect.x, rect.y) / size;
    const glm::vec2 uvMax = glm::vec2(rect.x + rect.z, rect.y + rect.w) / size;
    entries.push_back(std::make_unique<Sprite>(std::move(name), image, uvMin, uvMax, glm::vec2(rect.z, rect.w)));
    return *entries.back();
}

Sprite* SpriteAtlas::Find(std::string_view name) const
{
    for (const auto& sprite : entries)
        if (sprite->name() == name) return sprite.get();
    return nullptr;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path)
{
    std::ifstream file(path);
    if (!file) throw DataError(path + ": cannot read the sprite atlas");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception& error) {
        throw DataError(path + ": " + error.what());
    }
    if (!doc.is_object() || !doc.contains("image") || !doc["image"].is_string())
        throw DataError(path + ": field \"image\": expected the path of a PNG file");
    const std::filesystem::path imagePath = std::filesystem::path(path).parent_path() / doc["image"].get<std::string>();
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(imagePath.string().c_str(), &width, &height, &channels, 4);
    if (!pixels)
        throw DataError(path + ": field \"image\": cannot load " + imagePath.string() + " (" + stbi_failure_reason() + ")");
    UiTexture texture;
    texture.width = width;
    texture.height = height;
    texture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    auto atlas = std::make_unique<SpriteAtlas>(std::move(texture));

    const auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_object())
        throw DataError(path + ": field \"sprites\": expected an object of name: [x, y, width, height]");
    for (const auto& [name, rect] : sprites->items()) {
        const std::string where = path + ": field \"sprites." + name + "\": ";
        if (!rect.is_array() || rect.size() != 4 || !std::all_of(rect.begin(), rect.end(), [](const auto& n) {
                return n.is_number_integer();
            }))
            throw DataError(where + "expected [x, y, width, height] in whole pixels");
        try {
            atlas->Add(name, {rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(), rect[3].get<int>()});
        } catch (const ArgumentError& error) {
            throw DataError(where + error.what());
        }
    }
    return atlas;
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::BuiltIn()
{
    constexpr int Cell = 64;
    UiTexture texture;
    texture.width = Cell * 3;
    texture.height = Cell;
    texture.rgba.assign(static_cast<std::size_t>(texture.width * texture.height) * 4, 255);
    const float radius = Cell * 0.5f - 1.0f;
    for (int y = 0; y < Cell; ++y) {
        for (int x = 0; x < Cell; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - Cell * 0.5f, static_cast<float>(y) + 0.5f - Cell * 0.5f);
            const float disc = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            const float ring = std::min(disc, std::clamp(d - (radius - 4.0f) + 0.5f, 0.0f, 1.0f));
            const auto at = [&](int cell) {
                return (static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.width) +
                        static_cast<std::size_t>(cell * Cell + x)) * 4 + 3;
            };
            texture.rgba[at(0)] = static_cast<std::uint8_t>(std::lround(disc * 255.0f));
            texture.rgba[at(1)] = static_cast<std::uint8_t>(std::lround(ring * 255.0f));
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
