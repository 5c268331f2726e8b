#pragma once

#include "platform/core/Color.h"

namespace Ostrel::Platform {

// A procedural sky: a gradient from the ground colour below the horizon through the horizon colour
// to the top colour at the zenith, with a disc around the sun's direction.
struct SkyMaterial {
    template <class V>
    void Fields(V& v)
    {
        v("topColor", topColor);
        v("horizonColor", horizonColor);
        v("groundColor", groundColor);
        v("sunColor", sunColor);
        v("sunSize", sunSize);
        v("exponent", exponent);
    }

    Color topColor{0.25f, 0.5f, 0.9f, 1.0f};
    Color horizonColor{0.75f, 0.85f, 0.95f, 1.0f};
    Color groundColor{0.45f, 0.45f, 0.42f, 1.0f};
    Color sunColor{1.0f, 0.95f, 0.8f, 1.0f}; // alpha 0 hides the disc
    float sunSize = 3.0f;                     // angular radius of the disc, degrees
    float exponent = 1.5f;                    // how quickly the horizon colour gives way to the top colour

    static SkyMaterial Lerp(const SkyMaterial& from, const SkyMaterial& to, float t);
};

} // namespace Ostrel::Platform
