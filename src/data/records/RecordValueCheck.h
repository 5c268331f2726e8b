#pragma once

#include <optional>
#include <string>

namespace Ostrel {

class PlayerData;

// The first value of a record that the game cannot play with, as "<field path> is <value>, ...":
// a number that is not finite, a negative speed, health, count, amount or time, an upgrade level
// below -1. Such a record reads back from its bytes (a tampered or damaged save) but would make
// the game misbehave every frame, so it is refused like an unreadable one. nullopt when all is usable.
std::optional<std::string> FindUnusableValue(const PlayerData& record);

} // namespace Ostrel
