/*
 * Keeps equipment levels within their price tables and formats prices for labels.
 */
#include "progression/UpgradeLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Ostrel {

int UpgradeLevels::Clamp(int level, std::size_t tableLength)
{
    // With 3 entries, level 5 becomes 2; an empty table gives -1 for every level.
    return std::clamp(level, -1, LastLevel(tableLength));
}

std::string UpgradeLevels::PriceText(float cost)
{
    // 250.0 reads "250" and 12.5 reads "12.5"; the size limit keeps the cast to long in range.
    if (std::isfinite(cost) && cost == std::trunc(cost) && std::fabs(cost) < 1e7f)
        return std::to_string(static_cast<long>(cost));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(cost));
    return buffer;
}

} // namespace Ostrel
