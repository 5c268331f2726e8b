/*
 * Finds a setting by its name and steps or prints it according to its kind. Volume and Switch give
 * a pointer to the matching field or null, and Step and Text try them in turn before the two
 * integer choices. IsKnown relies on Text, so a new setting has to be handled in both Step and
 * Text to be accepted and also work.
 */
#include "menus/SettingSteps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Ostrel::SettingSteps {

namespace {

// The pointer leads into `s` and is valid only as long as that object; null tells the caller to
// try the next kind.
float* Volume(GameSettings& s, std::string_view setting)
{
    if (setting == "masterVolume") return &s.masterVolume;
    if (setting == "musicVolume") return &s.musicVolume;
    if (setting == "effectsVolume") return &s.effectsVolume;
    return nullptr;
}

bool* Switch(GameSettings& s, std::string_view setting)
{
    if (setting == "haptics") return &s.haptics;
    if (setting == "shadows") return &s.shadows;
    if (setting == "fullscreen") return &s.fullscreen;
    return nullptr;
}

template <std::size_t N>
void StepChoice(int& value, const std::array<int, N>& options, int direction)
{
    auto at = std::find(options.begin(), options.end(), value);
    const auto count = static_cast<std::ptrdiff_t>(N);
    // A value that is not among the options counts as the first one, so a step right from it gives
    // the second.
    const std::ptrdiff_t index = at == options.end() ? 0 : at - options.begin();
    // Adding count keeps the index from going negative: left from index 0 of four gives (-1 % 4 +
    // 4) % 4 = 3, so a frame cap of 30 goes to 0. Direction 0 moves like right.
    const std::ptrdiff_t next = ((index + (direction < 0 ? -1 : 1)) % count + count) % count;
    value = options[static_cast<std::size_t>(next)];
}

} // namespace

bool IsKnown(std::string_view setting)
{
    GameSettings probe;
    return Text(probe, setting).has_value();
}

bool Step(GameSettings& settings, std::string_view setting, int direction)
{
    if (float* volume = Volume(settings, setting)) {
        const int steps = GameSettings::VolumeSteps;
        // Working in whole tenths keeps float errors from adding up and snaps values in between:
        // 0.73 becomes 7, and a step right gives 0.8.
        int level = static_cast<int>(std::lround(*volume * static_cast<float>(steps)));
        // Only a press goes round, from 10 to 0; left and right are held between 0 and 10.
        if (direction == 0) level = level >= steps ? 0 : level + 1;
        else level = std::clamp(level + (direction < 0 ? -1 : 1), 0, steps);
        *volume = static_cast<float>(level) / static_cast<float>(steps);
        return true;
    }
    if (bool* on = Switch(settings, setting)) {
        *on = !*on;
        return true;
    }
    if (setting == "shadowMapSize") {
        StepChoice(settings.shadowMapSize, GameSettings::ShadowMapSizes, direction);
        return true;
    }
    if (setting == "frameCap") {
        StepChoice(settings.frameCap, GameSettings::FrameCaps, direction);
        return true;
    }
    return false;
}

std::optional<std::string> Text(const GameSettings& settings, std::string_view setting)
{
    // Volume and Switch need an object they may change, so they look into a copy.
    GameSettings copy = settings;
    if (float* volume = Volume(copy, setting)) return std::to_string(std::lround(*volume * 100.0f)) + "%";
    if (bool* on = Switch(copy, setting)) return *on ? "On" : "Off";
    if (setting == "shadowMapSize") return std::to_string(settings.shadowMapSize);
    if (setting == "frameCap") return settings.frameCap == 0 ? std::string("Off") : std::to_string(settings.frameCap) + " FPS";
    return std::nullopt;
}

} // namespace Ostrel::SettingSteps
