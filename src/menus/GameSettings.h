#pragma once

#include "data/StoreKeys.h"
#include <array>
#include <string>
#include <vector>

namespace Ostrel {

// The player's settings. They live in the store under their own key, apart from the saved game,
// so a new game keeps them.
struct GameSettings {
    static constexpr const char* StoreKey = StoreKeys::Settings;
    static constexpr int Version = 1;
    static constexpr std::array<int, 4> ShadowMapSizes{512, 1024, 2048, 4096};
    static constexpr std::array<int, 4> FrameCaps{30, 60, 120, 0}; // 0: no cap
    static constexpr int VolumeSteps = 10; // volumes move in tenths

    float masterVolume = 1.0f;
    float musicVolume = 0.7f;
    float effectsVolume = 1.0f;
    bool haptics = true;
    bool shadows = true;
    int shadowMapSize = 2048;
    bool fullscreen = false;
    int frameCap = 60;

    bool operator==(const GameSettings&) const = default;

    std::string ToJson() const;

    // Reads the stored text. Every field that is missing or out of range takes its default and
    // is named in `problems`; text that is not a JSON object gives all defaults.
    static GameSettings FromJson(const std::string& text, std::vector<std::string>& problems);
};

} // namespace Ostrel
