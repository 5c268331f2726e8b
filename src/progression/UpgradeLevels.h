#pragma once

#include <cstddef>
#include <string>

namespace Ostrel {

// Rules of equipment levels against their price tables: a table of L entries has the levels
// -1 (nothing bought) .. L - 1.
class UpgradeLevels {
public:
    // The highest level a table of `tableLength` entries has.
    static int LastLevel(std::size_t tableLength) { return static_cast<int>(tableLength) - 1; }
    // A saved level brought into the table's range; a table shortened since the save keeps the
    // player at its last level instead of pointing past its end.
    static int Clamp(int level, std::size_t tableLength);
    // A price as the labels show it: whole values without a decimal point.
    static std::string PriceText(float cost);
};

} // namespace Ostrel
