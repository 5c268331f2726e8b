#pragma once

#include "platform/reflect/EnumInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Ostrel {

// The three resource counters; the values index arrays and name the counters in saves.
enum class EResources : std::int32_t {
    wood = 0,
    stone = 1,
    gold = 2,
};

} // namespace Ostrel

template <>
struct Ostrel::Platform::EnumNames<Ostrel::EResources> {
    static constexpr std::string_view typeName = "EResources";
    static constexpr std::array<std::string_view, 3> names{"wood", "stone", "gold"};
};
