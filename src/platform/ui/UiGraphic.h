#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace Ostrel::Platform {

class UiMeshBuilder;

// Something a canvas draws in its object's rectangle (an Image, a Text). Raycast targets take
// pointer presses: a press on one is the UI's, not the world's or the joystick's.
class UiGraphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    // Emits this graphic's triangles for the rectangle [rectMin, rectMax] of its object's local
    // space (canvas units, y up, pivot at the origin), its colour multiplied by tint.
    virtual void Populate(UiMeshBuilder& builder, glm::vec2 rectMin, glm::vec2 rectMax, Color tint) = 0;

protected:
    template <class V>
    void GraphicFields(V& v)
    {
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
};

Color Multiply(const Color& a, const Color& b);

} // namespace Ostrel::Platform
