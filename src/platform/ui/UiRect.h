#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// The rectangle of a UI object inside its parent's rectangle, in canvas units with y up and the
// origin at the parent rectangle's bottom-left.
//
// The anchors pick a point (or, when min and max differ, a span) of the parent rectangle as
// fractions of it; `size` is added to that span, so equal anchors give a fixed size and anchors
// (0,0)-(1,1) with size 0 fill the parent. The object's Transform supplies the rest: its local
// position (x, y) moves the pivot away from the anchors' reference point, and its local scale and
// rotation apply about the pivot, so tweens of a widget's transform move and pulse it.
//
// A UI object without a UiRect fills its parent's rectangle.
class UiRect : public Component {
    OSTREL_TYPE(UiRect)
public:
    template <class V>
    void Fields(V& v)
    {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("size", size);
    }

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f}; // fraction of the own rectangle
    glm::vec2 size{100.0f, 100.0f};
};

} // namespace Ostrel::Platform

namespace Ostrel::Platform {

// The point of the parent's rectangle [parentMin, parentMax] that an object's local position is
// measured from (see UiRect; rect may be null for an object without one).
inline glm::vec2 UiAnchorReference(const UiRect* rect, glm::vec2 parentMin, glm::vec2 parentMax)
{
    const glm::vec2 anchorMin = rect ? rect->anchorMin : glm::vec2(0.0f);
    const glm::vec2 anchorMax = rect ? rect->anchorMax : glm::vec2(1.0f);
    const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    return parentMin + (parentMax - parentMin) * glm::mix(anchorMin, anchorMax, pivot);
}

} // namespace Ostrel::Platform
