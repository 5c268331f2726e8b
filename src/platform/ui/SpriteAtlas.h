#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTexture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {

// One texture cut into named sprites.
//
// File form (JSON): {"image": "icons.png", "sprites": {"sun": [x, y, width, height], ...}}, the
// image path relative to the JSON file, rectangles in pixels from the image's top-left.
class SpriteAtlas : public Object {
public:
    explicit SpriteAtlas(UiTexture texture);

    // DataError naming the file (and the sprite and field) when it cannot be used.
    static std::unique_ptr<SpriteAtlas> Load(const std::string& path);
    // Sprites drawn in code: "white", "circle" (a soft-edged disc) and "ring".
    static std::unique_ptr<SpriteAtlas> BuiltIn();

    // pixelRect: x, y (top-left), width, height. ArgumentError when it leaves the texture.
    Sprite& Add(std::string name, glm::ivec4 pixelRect);
    Sprite* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<Sprite>>& sprites() const { return entries; }
    const UiTexture& texture() const { return *image; }

private:
    std::shared_ptr<UiTexture> image;
    std::vector<std::unique_ptr<Sprite>> entries;
};

} // namespace Ostrel::Platform
