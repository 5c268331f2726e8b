#pragma once

#include "platform/core/Color.h"

namespace Ostrel::Platform {

// How a surface looks. A value, not a shared asset: a renderer holds its own copy, so swapping in
// another look (the see-through character) is an assignment, and renderers that differ only in
// material still draw in one instanced batch.
struct Material {
    template <class V>
    void Fields(V& v)
    {
        v("color", color);
        v("emission", emission);
        v("unlit", unlit);
    }

    Color color{1.0f, 1.0f, 1.0f, 1.0f}; // multiplies the mesh's vertex colours; alpha < 1 draws in the transparent pass
    Color emission{0.0f, 0.0f, 0.0f, 1.0f}; // added after lighting, not fogged away as much as lit colour
    bool unlit = false; // ignores lights and shadows (effects, markers)

    bool transparent() const { return color.a < 0.999f; }
    bool operator==(const Material&) const = default;
};

} // namespace Ostrel::Platform
