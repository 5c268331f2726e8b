/*
 * Numbers the haptic events and pairs them with text names through an EnumNames specialization.
 */
#pragma once

#include "platform/reflect/EnumInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Ostrel {

// The game events that are felt as a haptic pattern.
enum class EHapticType : std::int32_t {
    woodExtraction = 0,
    stoneExtraction = 1,
    hittingTheEnemy = 2,
    upgrade = 3,
    fenceBuilding = 4,
    towerBuilding = 5,
};

} // namespace Ostrel

template <>
struct Ostrel::Platform::EnumNames<Ostrel::EHapticType> {
    static constexpr std::string_view typeName = "EHapticType";
    // Listed in the order of the enumerator values, so names[3] is "upgrade"; a new event needs
    // its name at the matching position and a larger array size.
    static constexpr std::array<std::string_view, 6> names{
        "woodExtraction", "stoneExtraction", "hittingTheEnemy",
        "upgrade", "fenceBuilding", "towerBuilding"};
};
