#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Ref.h"
#include "platform/reflect/TypeInfoOf.h"
#include "platform/render/UiTexture.h"
#include "platform/ui/SpriteAtlas.h"

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// A rectangle of an atlas. As an asset file:
//
//     {"type": "Sprite", "atlas": "asset:ui/icons.json", "rect": [x, y, width, height]}
//
// in atlas pixels from its top-left; a zero size takes the whole atlas. Images hold sprites by
// Ref, so a sprite whose atlas is gone reads as null and the image falls back to its plain colour.
class Sprite : public Asset {
    OSTREL_TYPE(Sprite)
public:
    template <class V>
    void Fields(V& v)
    {
        v("atlas", atlas);
        v("rect", rect);
    }

    Ref<SpriteAtlas> atlas;
    glm::vec4 rect{0.0f};

    Sprite() = default;
    Sprite(SpriteAtlas& owner, glm::vec4 pixelRect);

    // DataError naming the file and field when the rectangle leaves the atlas.
    void OnLoaded(const std::filesystem::path& file) override;
    // Empty when the rectangle fits its atlas, else what is wrong.
    std::string Problem() const;

    // Null without an atlas.
    const UiTexture* texture() const;
    glm::vec2 uvMin() const; // top-left
    glm::vec2 uvMax() const; // bottom-right
    glm::vec2 pixelSize() const;

private:
    glm::vec4 PixelRect() const;
};

} // namespace Ostrel::Platform
