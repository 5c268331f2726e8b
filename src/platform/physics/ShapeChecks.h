/*
 * Builds the messages for bad collider and body fields. The Check functions return an empty string
 * for a good value and a full sentence otherwise, so callers test for emptiness and choose
 * themselves whether to throw or to warn.
 */
#pragma once

#include <glm/glm.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <string_view>

namespace Ostrel::Platform::ShapeChecks {

inline std::string Text(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

inline std::string Text(const glm::vec3& v) { return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")"; }

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// "field \"radius\" must be above 0, got -1"
inline std::string FieldProblem(std::string_view field, std::string_view rule, const std::string& got)
{
    return "field \"" + std::string(field) + "\" " + std::string(rule) + ", got " + got;
}

inline std::string CheckPositive(std::string_view field, float value)
{
    // Infinity and NaN are refused along with zero and negatives, under the same message.
    return std::isfinite(value) && value > 0.0f ? std::string() : FieldProblem(field, "must be above 0", Text(value));
}

inline std::string CheckFinite(std::string_view field, const glm::vec3& value)
{
    return Finite(value) ? std::string() : FieldProblem(field, "must be a finite point", Text(value));
}

} // namespace Ostrel::Platform::ShapeChecks
