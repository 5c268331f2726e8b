/*
 * Defines the ids of the game states and their names for reflection.
 */
#pragma once

#include "platform/reflect/EnumInfo.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Ostrel {

enum class GameStateID : std::int32_t {
    Loading = 0,
    Game = 1,
    Settings = 2,
    Finish = 3,
};

} // namespace Ostrel

template <>
struct Ostrel::Platform::EnumNames<Ostrel::GameStateID> {
    static constexpr std::string_view typeName = "GameStateID";
    // Same order as the enum values, Loading at 0 to Finish at 3.
    static constexpr std::array<std::string_view, 4> names{"Loading", "Game", "Settings", "Finish"};
};
