#pragma once

#include <string>

namespace Ostrel {

// How much one hit of a tool pays out of a node. A hit knocks trunc(damage) parts off a node of
// `partsCount` parts, so partsCount / trunc(damage) hits clear it and each pays an equal share of
// the node's yield. trunc(damage) is clamped to 1..partsCount: below 1 the share would divide by
// zero, above the parts count the number of hits would be zero. Inside that range the clamp
// changes nothing.
class YieldFormula {
public:
    // The parts one hit knocks off, as the yield counts them: trunc(damage) clamped to
    // 1..max(partsCount, 1). NaN counts as 1.
    static int EffectiveDamage(float damage, int partsCount);
    // Hits that clear a node: partsCount / EffectiveDamage, truncated, at least 1.
    static int HitsToClear(float damage, int partsCount);
    // resourceCount / HitsToClear, rounded to the nearest integer with ties to even.
    static int HitYield(int resourceCount, int partsCount, float damage);

    // Whether the formula needs its clamp for this damage on a node of partsCount parts.
    static bool InRange(float damage, int partsCount);
    // The warning the configuration check gives for a tool whose damage the clamp has to bend;
    // empty when the damage is in range. `what` names the value ("config/starter.json:
    // startAxeDamage"), `tool` the tool ("axe"), `node` the node it was checked against.
    static std::string RangeWarning(const std::string& what, const std::string& tool, float damage, int partsCount,
                                    const std::string& node);

    static int RoundHalfToEven(float value);
    // trunc(value) as an int, saturating at the int range; NaN gives 0.
    static int TruncToInt(float value);
};

} // namespace Ostrel
