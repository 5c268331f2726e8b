#pragma once

#include "data/config/AnimationCurve.h"
#include "data/config/ColorGradient.h"
#include "data/config/ConfigCheck.h"
#include "platform/core/Asset.h"
#include "platform/render/SkyMaterial.h"

#include <string>
#include <vector>

namespace Ostrel {

// The configuration every system receives as `config`: the day and night settings.
class GameConfig : public Platform::Asset {
    OSTREL_TYPE(GameConfig)

public:
    // Lengths of the two halves of a day at clock speed 1.
    struct DayAndNightLevel {
        template <class V>
        void Fields(V& v)
        {
            v("dayTime", dayTime);
            v("nightTime", nightTime);
        }

        float dayTime = 0.0f;   // seconds
        float nightTime = 0.0f; // seconds
    };

    struct DayAndNight {
        template <class V>
        void Fields(V& v)
        {
            v("sunMaxIntensity", sunMaxIntensity);
            v("moonMaxIntensity", moonMaxIntensity);
            v("daySkybox", daySkybox);
            v("nightSkybox", nightSkybox);
            v("ambientLightGradient", ambientLightGradient);
            v("fogColorGradient", fogColorGradient);
            v("sunCurve", sunCurve);
            v("moonCurve", moonCurve);
            v("skyboxCurve", skyboxCurve);
            v("dayAndNightLevels", dayAndNightLevels);
        }

        float sunMaxIntensity = 1.0f;
        float moonMaxIntensity = 0.3f;
        Platform::SkyMaterial daySkybox;
        Platform::SkyMaterial nightSkybox;
        ColorGradient ambientLightGradient; // over the day's progress, 0..1
        ColorGradient fogColorGradient;
        AnimationCurve sunCurve;
        AnimationCurve moonCurve;
        AnimationCurve skyboxCurve; // 1: day sky, 0: night sky
        std::vector<DayAndNightLevel> dayAndNightLevels; // only the first is used
    };

    template <class V>
    void Fields(V& v)
    {
        v("dayAndNightSettings", dayAndNightSettings);
    }

    DayAndNight dayAndNightSettings;

    // The clock needs a day and a night of some length, or it would turn over every frame.
    void Validate() const
    {
        const auto& levels = dayAndNightSettings.dayAndNightLevels;
        const std::string list = "dayAndNightSettings.dayAndNightLevels";
        if (levels.empty()) throw Platform::DataError(list + " is empty: it needs the lengths of a day and a night");
        for (std::size_t i = 0; i < levels.size(); ++i) {
            ConfigCheck::Above(levels[i].dayTime, 0.0f, ConfigCheck::Item(list, i, "dayTime"));
            ConfigCheck::Above(levels[i].nightTime, 0.0f, ConfigCheck::Item(list, i, "nightTime"));
        }
    }
};

} // namespace Ostrel
