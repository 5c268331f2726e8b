#include "data/DataTypes.h"
#include "data/config/ConversionData.h"
#include "data/config/GameConfig.h"
#include "data/config/StarterData.h"
#include "data/config/UpgradeData.h"
#include "platform/core/AssetLibrary.h"
#include "platform/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ostrel::Testing {
namespace {

const Platform::TypeRegistry& DataTypes()
{
    static const Platform::TypeRegistry registry = [] {
        Platform::TypeRegistry r;
        RegisterDataTypes(r);
        return r;
    }();
    return registry;
}

TEST(ConfigAssets, TheGamesAssetsLoadAndMeetWhatTheCodeExpects)
{
    Platform::AssetLibrary assets(OSTREL_ASSET_DIR, DataTypes());
    const auto& config = assets.Load<GameConfig>("config/game_config.json").dayAndNightSettings;
    // The night stays readable but darker than the day.
    EXPECT_GT(config.moonMaxIntensity, 0.0f);
    EXPECT_GT(config.sunMaxIntensity, config.moonMaxIntensity);
    ASSERT_FALSE(config.dayAndNightLevels.empty());
    EXPECT_GT(config.dayAndNightLevels[0].dayTime, 0.0f);
    EXPECT_GT(config.dayAndNightLevels[0].nightTime, 0.0f);
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
        for (const AnimationCurve* curve : {&config.sunCurve, &config.moonCurve, &config.skyboxCurve}) {
            const float value = curve->Evaluate(t);
            EXPECT_TRUE(value >= -0.01f && value <= 1.01f) << t;
        }
    }
    EXPECT_GT(config.skyboxCurve.Evaluate(0.25f), 0.9f); // day sky at noon
    EXPECT_LT(config.skyboxCurve.Evaluate(0.75f), 0.1f); // night sky at midnight

    const auto& starter = assets.Load<StarterData>("config/starter_data.json");
    // The yield formula needs 1 <= trunc(damage) for the gathering tools.
    EXPECT_GE(std::trunc(starter.startAxeDamage), 1.0f);
    EXPECT_GE(std::trunc(starter.startPickDamage), 1.0f);
    EXPECT_GT(starter.startSpeed, 0.0f);

    const auto& upgrades = assets.Load<UpgradeData>("config/upgrade_data.json");
    for (const auto* list : {&upgrades.sword, &upgrades.axe, &upgrades.pick}) EXPECT_FALSE(list->empty());
    EXPECT_FALSE(upgrades.armor.empty());

    const auto& conversion = assets.Load<ConversionData>("config/conversion_data.json");
    ASSERT_GE(conversion.conversionRates.size(), 2u);
    EXPECT_EQ(conversion.conversionRates[0].resource, EResources::stone);
    EXPECT_EQ(conversion.conversionRates[1].resource, EResources::wood);
    for (const auto& rate : conversion.conversionRates) EXPECT_GT(rate.cost, 0.0f);
}

TEST(ConfigAssets, CurvesAndGradientsHoldBeyondTheirEndsAndBlendBetweenKeys)
{
    AnimationCurve curve;
    curve.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f); // flat tangents: the smooth step's middle
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.5f), 0.0f);

    ColorGradient gradient;
    gradient.keys = {{0.0f, Platform::Color(0, 0, 0, 1)}, {1.0f, Platform::Color(1, 0.5f, 0, 1)}};
    EXPECT_EQ(gradient.Evaluate(0.5f), Platform::Color(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(gradient.Evaluate(3.0f), Platform::Color(1, 0.5f, 0, 1));
}

} // namespace
} // namespace Ostrel::Testing
