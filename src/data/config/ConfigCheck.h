#pragma once

#include "platform/core/Errors.h"

#include <cmath>
#include <string>

namespace Ostrel::ConfigCheck {

// The checks a configuration asset runs on itself once loaded. Each throws a DataError naming the
// field (the asset library adds the file), so a tuning slip stops the start-up with its place.

inline std::string Shown(float value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

inline void Above(float value, float bound, const std::string& field)
{
    if (!(std::isfinite(value) && value > bound))
        throw Platform::DataError(field + " must be above " + Shown(bound) + ", is " + Shown(value));
}

inline void AtLeast(float value, float bound, const std::string& field)
{
    if (!(std::isfinite(value) && value >= bound))
        throw Platform::DataError(field + " must be " + Shown(bound) + " or more, is " + Shown(value));
}

inline std::string Item(const std::string& list, std::size_t index, const char* field)
{
    return list + "[" + std::to_string(index) + "]." + field;
}

} // namespace Ostrel::ConfigCheck
