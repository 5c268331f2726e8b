/*
 * Turns health values into display text; Format passes both numbers through the same rounding, so
 * 72.5 of 100 reads "72/100" and 73.5 reads "74/100".
 */
#include "player/HealthText.h"

#include <cmath>
#include <limits>

namespace Ostrel {

long HealthText::RoundHalfToEven(float value)
{
    if (std::isnan(value)) return 0;
    const double v = static_cast<double>(value);
    double whole = std::floor(v);
    const double fraction = v - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // Clamping to the int range first keeps the cast defined even where long is 32 bits,
    // infinities included.
    constexpr double limit = static_cast<double>(std::numeric_limits<int>::max());
    if (whole > limit) return std::numeric_limits<int>::max();
    if (whole < -limit) return -std::numeric_limits<int>::max();
    return static_cast<long>(whole);
}

std::string HealthText::Format(float current, float maximum)
{
    return std::to_string(RoundHalfToEven(current)) + "/" + std::to_string(RoundHalfToEven(maximum));
}

} // namespace Ostrel
