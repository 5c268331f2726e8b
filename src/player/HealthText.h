#pragma once

#include <string>

namespace Ostrel {

// The health bar's text: current and maximum health brought to the nearest whole number (ties to
// even), "73/100".
class HealthText {
public:
    static std::string Format(float current, float maximum);
    static long RoundHalfToEven(float value);
};

} // namespace Ostrel
