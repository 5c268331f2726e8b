/*
 * Numbers the zone buttons, two for conversion and four for upgrades, and gives them text names.
 */
#pragma once

#include "platform/reflect/EnumInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Ostrel {

// The 3D buttons of the conversion and upgrade zones.
enum class EWorldSpaceButtonsType : std::int32_t {
    // Stone comes before wood here, as in ConversionData's rates, but EResources has wood as 0 and
    // stone as 1, so the values don't convert by a cast.
    convertStonesToGold = 0,
    convertWoodToGold = 1,
    upgradeArmor = 2,
    upgradeSword = 3,
    upgradeAxe = 4,
    upgradePick = 5,
};

} // namespace Ostrel

template <>
struct Ostrel::Platform::EnumNames<Ostrel::EWorldSpaceButtonsType> {
    static constexpr std::string_view typeName = "EWorldSpaceButtonsType";
    // Follows the values 0 to 5; names[2] is "upgradeArmor".
    static constexpr std::array<std::string_view, 6> names{
        "convertStonesToGold", "convertWoodToGold", "upgradeArmor",
        "upgradeSword", "upgradeAxe", "upgradePick"};
};
