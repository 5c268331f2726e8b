/*
 * Checks configuration from both sides: the game's real asset files must load and hold values the
 * game can run on, and small broken files must be refused with a helpful message. Both go through
 * an AssetLibrary using the same type registry, one on the asset folder and the other on a
 * temporary folder. Between them stands a test of curve and gradient evaluation, on which the day
 * and night settings depend.
 */
#include "data/DataTypes.h"
#include "data/config/ConversionData.h"
#include "data/config/GameConfig.h"
#include "data/config/StarterData.h"
#include "data/config/UpgradeData.h"
#include "platform/core/AssetLibrary.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/services/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace Ostrel::Testing {
namespace {

const Platform::TypeRegistry& DataTypes()
{
    // Built on first use and then shared by all tests here, since the registered types do not
    // change.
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
    // An ASSERT, because the next lines index entry 0 and must not run on an empty list.
    ASSERT_FALSE(config.dayAndNightLevels.empty());
    EXPECT_GT(config.dayAndNightLevels[0].dayTime, 0.0f);
    EXPECT_GT(config.dayAndNightLevels[0].nightTime, 0.0f);
    // Samples the curves in steps of a twentieth. The accepted band is 0.01 wider than 0 to 1 at
    // either end, which leaves room for a slight overshoot between keys.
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
    // Position matters as well as content: entry 0 has to be stone and entry 1 wood, so reordering
    // the file fails the checks below.
    ASSERT_GE(conversion.conversionRates.size(), 2u);
    EXPECT_EQ(conversion.conversionRates[0].resource, EResources::stone);
    EXPECT_EQ(conversion.conversionRates[1].resource, EResources::wood);
    for (const auto& rate : conversion.conversionRates) EXPECT_GT(rate.cost, 0.0f);
}

TEST(ConfigAssets, CurvesAndGradientsHoldBeyondTheirEndsAndBlendBetweenKeys)
{
    AnimationCurve curve;
    curve.keys = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    // Outside the keys the nearest key's value holds. Continuing the cubic 3t² - 2t³ would give 5
    // at t = -1 and -4 at t = 2, instead of 0 and 1.
    EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f); // flat tangents: the smooth step's middle
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 1.0f);
    // A curve without keys gives 0 and does not fail.
    EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(0.5f), 0.0f);

    ColorGradient gradient;
    gradient.keys = {{0.0f, Platform::Color(0, 0, 0, 1)}, {1.0f, Platform::Color(1, 0.5f, 0, 1)}};
    // Halfway between the keys each channel is the mean: red (0 + 1) / 2 = 0.5, green (0 + 0.5) /
    // 2 = 0.25, and alpha stays 1.
    EXPECT_EQ(gradient.Evaluate(0.5f), Platform::Color(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(gradient.Evaluate(3.0f), Platform::Color(1, 0.5f, 0, 1));
}

// A configuration file that reads but makes no game is refused at load, naming the file and field.
struct BadConfig {
    const char* name;
    const char* text;
    // The piece of text the error message must contain: the path of the field together with the
    // rule it breaks.
    const char* field;
};

// Where a list has two entries the first is valid and the second is not, so the message has to
// carry the right index, as in axe[1]. Limits differ by field: a price may be 0, but damage,
// speed, conversion cost and night length must be above it.
const BadConfig badConfigs[] = {
    {"ConversionRateOfZero", R"({"type": "ConversionData", "conversionRates": [{"resource": "stone", "cost": 0.2}, {"resource": "wood", "cost": 0}]})",
     "conversionRates[1].cost must be above 0"},
    {"OnlyOneConversionRate", R"({"type": "ConversionData", "conversionRates": [{"resource": "stone", "cost": 0.2}]})",
     "conversionRates needs two entries"},
    {"NoDayAndNightLevel", R"({"type": "GameConfig", "dayAndNightSettings": {"dayAndNightLevels": []}})",
     "dayAndNightSettings.dayAndNightLevels is empty"},
    {"NightOfNoLength", R"({"type": "GameConfig", "dayAndNightSettings": {"dayAndNightLevels": [{"dayTime": 60, "nightTime": 0}]}})",
     "dayAndNightLevels[0].nightTime must be above 0"},
    {"NegativeUpgradePrice", R"({"type": "UpgradeData", "axe": [{"damage": 2, "cost": 10}, {"damage": 3, "cost": -5}]})",
     "axe[1].cost must be 0 or more"},
    {"SwordThatDoesNoDamage", R"({"type": "UpgradeData", "sword": [{"damage": 0, "cost": 10}]})",
     "sword[0].damage must be above 0"},
    {"StandingStillStarter", R"({"type": "StarterData", "startSpeed": 0, "startAxeDamage": 1, "startPickDamage": 1, "startSwordDamage": 1})",
     "startSpeed must be above 0"},
};

class BadConfigFile : public ::testing::TestWithParam<BadConfig> {};

TEST_P(BadConfigFile, IsRefusedNamingTheFileAndField)
{
    Platform::Testing::TempFolder folder;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // library reads it.
    std::ofstream(folder / "bad.json") << GetParam().text;
    Platform::AssetLibrary assets(folder.Path(), DataTypes());
    // Caught by hand because the message is examined. An exception of another type leaves the test
    // body and fails it, and FAIL returns at once if nothing is thrown.
    try {
        assets.Load("bad.json");
        FAIL() << "loaded";
    } catch (const Platform::DataError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().field), std::string::npos) << message;
    }
    EXPECT_EQ(assets.Find("bad.json"), nullptr) << "nothing stays loaded from a refused file";
}

// The case's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(ConfigAssets, BadConfigFile, ::testing::ValuesIn(badConfigs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
