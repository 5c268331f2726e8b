/*
 * Blends two skies field by field with one shared weight, so colours, disc size and exponent move
 * together.
 */
#include "platform/render/SkyMaterial.h"

#include <algorithm>

namespace Ostrel::Platform {

SkyMaterial SkyMaterial::Lerp(const SkyMaterial& from, const SkyMaterial& to, float t)
{
    // Weights outside 0..1 hold the nearer end instead of extrapolating: 1.5 gives `to`.
    t = std::clamp(t, 0.0f, 1.0f);
    SkyMaterial result;
    result.topColor = Color::Lerp(from.topColor, to.topColor, t);
    result.horizonColor = Color::Lerp(from.horizonColor, to.horizonColor, t);
    result.groundColor = Color::Lerp(from.groundColor, to.groundColor, t);
    result.sunColor = Color::Lerp(from.sunColor, to.sunColor, t);
    result.sunSize = from.sunSize + (to.sunSize - from.sunSize) * t;
    result.exponent = from.exponent + (to.exponent - from.exponent) * t;
    return result;
}

} // namespace Ostrel::Platform
