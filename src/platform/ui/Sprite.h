#pragma once

#include "platform/core/Object.h"
#include "platform/ui/UiTexture.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace Ostrel::Platform {

// A rectangle of an atlas texture. Images refer to sprites by Ref, so a sprite whose atlas was
// unloaded reads as null and the image falls back to its plain colour.
class Sprite : public Object {
public:
    Sprite(std::string name, std::shared_ptr<const UiTexture> texture, glm::vec2 uvMin, glm::vec2 uvMax,
           glm::vec2 pixelSize)
        : spriteName(std::move(name)), atlasTexture(std::move(texture)), uvTopLeft(uvMin), uvBottomRight(uvMax),
          pixels(pixelSize)
    {}

    const std::string& name() const { return spriteName; }
    const UiTexture* texture() const { return atlasTexture.get(); }
    glm::vec2 uvMin() const { return uvTopLeft; }     // top-left
    glm::vec2 uvMax() const { return uvBottomRight; } // bottom-right
    glm::vec2 pixelSize() const { return pixels; }

private:
    std::string spriteName;
    std::shared_ptr<const UiTexture> atlasTexture;
    glm::vec2 uvTopLeft;
    glm::vec2 uvBottomRight;
    glm::vec2 pixels;
};

} // namespace Ostrel::Platform
