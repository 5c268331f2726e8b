/*
 * Stateless arithmetic that splits a node's yield over the hits that clear it. HitYield divides by
 * HitsToClear, which in turn divides by EffectiveDamage, so the clamp there protects both
 * divisions.
 */
#include "resources/YieldFormula.h"

#include "resources/CounterText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Ostrel {

int YieldFormula::TruncToInt(float value)
{
    if (std::isnan(value)) return 0;
    // Double holds both int limits exactly, while a float would round INT_MAX up; the checks come
    // before the cast because casting an out-of-range value is undefined.
    const double truncated = std::trunc(static_cast<double>(value));
    if (truncated >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (truncated <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(truncated);
}

int YieldFormula::RoundHalfToEven(float value)
{
    if (std::isnan(value)) return 0;
    const double v = static_cast<double>(value);
    double whole = std::floor(v);
    const double fraction = v - whole;
    // A tie moves up only from an odd floor: 2.5 stays 2, 3.5 becomes 4 and -2.5 becomes -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(whole);
}

int YieldFormula::EffectiveDamage(float damage, int partsCount)
{
    // std::clamp needs its upper bound to be no lower than 1, hence the max for nodes without
    // parts.
    return std::clamp(TruncToInt(damage), 1, std::max(partsCount, 1));
}

int YieldFormula::HitsToClear(float damage, int partsCount)
{
    return std::max(partsCount, 1) / EffectiveDamage(damage, partsCount);
}

int YieldFormula::HitYield(int resourceCount, int partsCount, float damage)
{
    // Dividing as floats keeps the fraction for rounding: 12 over 10 parts at damage 2.9 is 5 hits
    // of 2.4, paid as 2.
    return RoundHalfToEven(static_cast<float>(resourceCount) / static_cast<float>(HitsToClear(damage, partsCount)));
}

bool YieldFormula::InRange(float damage, int partsCount)
{
    // Tests the truncated damage, so 2.9 fits a node of 2 parts; with no parts nothing fits.
    const int whole = TruncToInt(damage);
    return !std::isnan(damage) && whole >= 1 && whole <= partsCount;
}

std::string YieldFormula::RangeWarning(const std::string& what, const std::string& tool, float damage, int partsCount,
                                      const std::string& node)
{
    if (InRange(damage, partsCount)) return {};
    const int used = EffectiveDamage(damage, partsCount);
    return what + " is " + CounterText::Format(damage) + ": a hit of the " + tool + " must knock off 1 to " +
           std::to_string(partsCount) + " whole parts of " + node + "; hits count it as " + std::to_string(used);
}

} // namespace Ostrel
