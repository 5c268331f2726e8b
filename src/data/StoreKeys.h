#pragma once

namespace Ostrel::StoreKeys {

// The entries of the key-value store that outlive a game: the player's settings are not part of a
// run, so a new game keeps them.
inline constexpr const char* Settings = "settingsKey";

} // namespace Ostrel::StoreKeys
