/*
 * A colour value that converts to and from glm vectors, so blending is done by glm.
 */
#pragma once

#include <glm/glm.hpp>

namespace Ostrel::Platform {

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    explicit Color(const glm::vec4& v) : r(v.r), g(v.g), b(v.b), a(v.a) {}
    glm::vec4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;

    // Mixes alpha like the other channels and does not clamp t: 0.2 to 0.6 gives 0.4 at t = 0.5,
    // but 0.8 at t = 1.5.
    static Color Lerp(const Color& from, const Color& to, float t)
    {
        return Color(glm::mix(from.ToVec4(), to.ToVec4(), t));
    }
};

} // namespace Ostrel::Platform
