#pragma once

#include "menus/GameSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace Ostrel {

// The settings by their stored field names, as the settings screen steps and shows them.
namespace SettingSteps {

bool IsKnown(std::string_view setting);
// Left (-1) or right (+1): volumes move a tenth and stop at the ends; switches flip; choices go
// round. A press (0) moves like right but goes round at the top of a volume too. False for a
// name that is not a setting.
bool Step(GameSettings& settings, std::string_view setting, int direction);
// "70%", "On", "2048", "60 FPS", "Off"; nullopt for a name that is not a setting.
std::optional<std::string> Text(const GameSettings& settings, std::string_view setting);

} // namespace SettingSteps

} // namespace Ostrel
