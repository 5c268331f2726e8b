#pragma once

#include <array>
#include <string_view>

namespace Ostrel {

// The names of the game's sounds in assets/sounds/sounds.json. A system plays one with
// services().Get<Platform::Audio>().PlayEffect(SoundCues::towerShot); ambience goes through
// PlayAmbience. A test checks that every name here is in the catalogue.
namespace SoundCues {
inline constexpr std::string_view chop = "chop";
inline constexpr std::string_view miningHit = "miningHit";
inline constexpr std::string_view pieceLanding = "pieceLanding";
inline constexpr std::string_view buildPieceLanding = "buildPieceLanding";
inline constexpr std::string_view fenceCompleted = "fenceCompleted";
inline constexpr std::string_view towerCompleted = "towerCompleted";
inline constexpr std::string_view towerShot = "towerShot";
inline constexpr std::string_view enemyHit = "enemyHit";
inline constexpr std::string_view enemyDeath = "enemyDeath";
inline constexpr std::string_view characterHurt = "characterHurt";
inline constexpr std::string_view characterDying = "characterDying";
inline constexpr std::string_view conversion = "conversion";
inline constexpr std::string_view upgrade = "upgrade";
inline constexpr std::string_view notEnough = "notEnough";
inline constexpr std::string_view uiPress = "uiPress";
inline constexpr std::string_view dayAmbience = "dayAmbience";
inline constexpr std::string_view nightAmbience = "nightAmbience";

inline constexpr std::array<std::string_view, 15> effects{
    chop, miningHit, pieceLanding, buildPieceLanding, fenceCompleted, towerCompleted, towerShot, enemyHit,
    enemyDeath, characterHurt, characterDying, conversion, upgrade, notEnough, uiPress};
inline constexpr std::array<std::string_view, 2> ambiences{dayAmbience, nightAmbience};
} // namespace SoundCues

} // namespace Ostrel
