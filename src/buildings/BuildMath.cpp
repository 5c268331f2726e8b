/*
 * Turns costs, health and piece counts into the whole numbers the building code works with,
 * holding no state and handling zero or negative divisors explicitly.
 */
#include "buildings/BuildMath.h"

#include <algorithm>
#include <cmath>

namespace Ostrel {

int BuildMath::RoundHalfEven(float value)
{
    // nearbyint follows the rounding mode, which the game never changes from to-nearest-even.
    return static_cast<int>(std::nearbyint(value));
}

int BuildMath::PlankIndex(int planks, int cost, int piece)
{
    if (planks <= 0) return 0;
    if (cost <= 0) return 0;
    // With 3 planks and a cost of 10, piece 9 gives 2.7, rounds to 3 and is clamped to 2.
    const float at = static_cast<float>(planks) / static_cast<float>(cost) * static_cast<float>(piece);
    return std::clamp(RoundHalfEven(at), 0, planks - 1);
}

int BuildMath::PieceValue(float maxHealth, int cost)
{
    if (cost <= 0) return 0;
    return RoundHalfEven(maxHealth / static_cast<float>(cost));
}

int BuildMath::RebuildCost(float maxHealth, float currentHealth, int pieceValue)
{
    const float missing = maxHealth - currentHealth;
    if (missing <= 0.0f) return 0;
    return static_cast<int>(std::ceil(missing / static_cast<float>(std::max(pieceValue, 1))));
}

BuildMath::PartsShare BuildMath::BuildPartsFor(float carried, int parts, int requirements)
{
    if (requirements <= 0) return {0, carried};
    const float a = carried + static_cast<float>(parts) / static_cast<float>(requirements);
    const int r = RoundHalfEven(a);
    // With 3 parts for 2 requirements the first share of 1.5 rounds to 2, leaving a carry of -0.5:
    // the carry may be negative.
    if (r > 1) return {r, a - static_cast<float>(r)};
    return {0, a};
}

} // namespace Ostrel
