#pragma once

#include "platform/reflect/EnumInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Ostrel {

// Who dealt a hit: the character's weapon or a tower's shot.
enum class EDamageType : std::int32_t {
    playerDamage = 0,
    towerDamage = 1,
};

} // namespace Ostrel

template <>
struct Ostrel::Platform::EnumNames<Ostrel::EDamageType> {
    static constexpr std::string_view typeName = "EDamageType";
    static constexpr std::array<std::string_view, 2> names{"playerDamage", "towerDamage"};
};
