/*
 * Numbers the three tools and gives the enum its text names.
 */
#pragma once

#include "platform/reflect/EnumInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Ostrel {

// Which tool the character swings.
enum class EPlayerTypeAttack : std::int32_t {
    axe = 0,
    pick = 1,
    sword = 2,
};

} // namespace Ostrel

template <>
struct Ostrel::Platform::EnumNames<Ostrel::EPlayerTypeAttack> {
    static constexpr std::string_view typeName = "EPlayerTypeAttack";
    // Same order as the values: names[2] is "sword", so reordering one list means reordering the
    // other.
    static constexpr std::array<std::string_view, 3> names{"axe", "pick", "sword"};
};
