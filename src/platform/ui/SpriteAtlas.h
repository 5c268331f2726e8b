#pragma once

#include "platform/core/Asset.h"
#include "platform/reflect/TypeInfoOf.h"
#include "platform/render/UiTexture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ostrel::Platform {

class Sprite;

// One image that sprites cut up. As an asset file:
//
//     {"type": "SpriteAtlas", "image": "icons.png"}
//
// the PNG path relative to the atlas file. Sprites made in code (Add) belong to the atlas.
class SpriteAtlas : public Asset {
    OSTREL_TYPE(SpriteAtlas)
public:
    template <class V>
    void Fields(V& v)
    {
        v("image", image);
    }

    std::string image;

    SpriteAtlas();
    explicit SpriteAtlas(UiTexture texture);
    ~SpriteAtlas() override;

    // Decodes the image; DataError naming the file and field when it cannot.
    void OnLoaded(const std::filesystem::path& file) override;

    // Sprites drawn in code: "white", "circle" (a soft-edged disc) and "ring".
    static std::unique_ptr<SpriteAtlas> BuiltIn();

    // pixelRect: x, y (top-left), width, height. ArgumentError when it leaves the texture.
    Sprite& Add(std::string name, glm::ivec4 pixelRect);
    Sprite* Find(std::string_view name) const;

    const UiTexture& texture() const { return pixels; }

private:
    UiTexture pixels;
    std::vector<std::pair<std::string, std::unique_ptr<Sprite>>> named;
};

} // namespace Ostrel::Platform
