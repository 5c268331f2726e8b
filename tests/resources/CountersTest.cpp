/*
 * Checks the text form of a counter's value and then the HUD that shows it. The table calls
 * CounterText::Format directly, without a scene. The HUD cases change the record, dispatch
 * RefreshResourcesSignal for single resources, and read back the texts and the scale of the
 * widgets; a count that is changed without a signal stays as it was shown.
 */
#include "data/records/PlayerData.h"
#include "data/signals/RefreshResourcesSignal.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "resources/CounterText.h"
#include "resources/ResourceScene.h"
#include "resources/UISystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Ostrel::Testing {
namespace {

struct TextCase {
    float value;
    const char* text;
};

// Each limit has a case on both sides: 9999999 is written out while 10000000 becomes 1E+07, and
// 0.0001 is written out while 0.00001 becomes 1E-05. The seventh digit is rounded, so 12345678
// gives 1.234568E+07, and negative zero loses its sign.
const TextCase TextCases[] = {
    {0.0f, "0"},
    {-0.0f, "0"},
    {12.0f, "12"},
    {2.5f, "2.5"},
    {0.1f, "0.1"},
    {-3.0f, "-3"},
    {1234567.0f, "1234567"},
    {9999999.0f, "9999999"},
    {-9999999.0f, "-9999999"},
    {10000000.0f, "1E+07"},
    {12345678.0f, "1.234568E+07"},
    {1e8f, "1E+08"},
    {123.456789f, "123.4568"},
    {0.0001f, "0.0001"},
    {0.00001f, "1E-05"},
    {1.5e-7f, "1.5E-07"},
    {std::numeric_limits<float>::infinity(), "Infinity"},
    {std::numeric_limits<float>::quiet_NaN(), "NaN"},
};

class CounterTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(CounterTextTable, GeneralFormWithSevenSignificantDigits)
{
    EXPECT_EQ(CounterText::Format(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Counters, CounterTextTable, ::testing::ValuesIn(TextCases));

class Counters : public ::testing::Test {
protected:
    std::string Hud(ResourceScene& s, const std::string& widget) { return s.Get<Platform::Text>("/HUD/" + widget + "/Count").text; }
    float Scale(ResourceScene& s, const std::string& widget) { return s.Object("/HUD/" + widget).transform().localScale().x; }
};

TEST_F(Counters, StartShowsTheSavedCountsWithoutAPulse)
{
    ResourceScene first;
    first.Frames(1);
    first.Player().woods->count = 12.0f;
    first.Player().gold->count = 2.5f;
    Bootstrap::SaveGame();

    // Starts from the record the first scene saved. It borrows that scene's store, so the first
    // scene has to outlive it, which the order of declaration ensures.
    ResourceScene second(ResourceScene::Extraction, &first.store());
    second.Frames(1);
    EXPECT_EQ(Hud(second, "Wood"), "12");
    EXPECT_EQ(Hud(second, "Stone"), "0");
    EXPECT_EQ(Hud(second, "Gold"), "2.5");
    auto& tweens = second.scene().Module<Platform::TweenManager>();
    for (const char* widget : {"/HUD/Wood", "/HUD/Stone", "/HUD/Gold"})
        EXPECT_FALSE(tweens.IsTweening(second.Object(widget).transform())) << widget;
}

TEST_F(Counters, ChangeRewritesThatCounterAndPulsesIt)
{
    ResourceScene fixture;
    fixture.Frames(1);
    PlayerData& player = fixture.Player();
    player.stones->count = 5.0f;
    player.gold->count = 0.75f;
    player.woods->count = 99.0f; // not announced: stays as shown
    auto signal = SignalRegistry::Get<RefreshResourcesSignal>();
    signal->Dispatch(EResources::stone);
    signal->Dispatch(EResources::gold);
    // No frame has run since the signals, so the text has to be rewritten inside Dispatch; only
    // the pulse needs time.
    EXPECT_EQ(Hud(fixture, "Stone"), "5");
    EXPECT_EQ(Hud(fixture, "Gold"), "0.75");
    EXPECT_EQ(Hud(fixture, "Wood"), "0");

    // The widget grows for one half of the pulse and shrinks for the other, so it is at its
    // largest here. The tolerance allows for frames that do not fall exactly on the peak.
    fixture.Seconds(UISystem::PulseHalf);
    EXPECT_NEAR(Scale(fixture, "Stone"), UISystem::PulseScale, 0.02f);
    EXPECT_NEAR(Scale(fixture, "Gold"), UISystem::PulseScale, 0.02f);
    EXPECT_EQ(Scale(fixture, "Wood"), 1.0f);
    // The extra 0.05 s carries the pulse past its end, where the scale has to be exactly 1 and not
    // merely close to it.
    fixture.Seconds(UISystem::PulseHalf + 0.05f);
    EXPECT_EQ(Scale(fixture, "Stone"), 1.0f);
    EXPECT_EQ(Scale(fixture, "Gold"), 1.0f);
}

// A second change within a pulse starts a second pulse; the first one's end cuts it, and the
// widget must come back to its size rather than stay halfway up.
TEST_F(Counters, OverlappingPulsesLeaveTheWidgetAtItsSize)
{
    ResourceScene fixture;
    fixture.Frames(1);
    auto signal = SignalRegistry::Get<RefreshResourcesSignal>();
    signal->Dispatch(EResources::wood);
    fixture.Seconds(0.15f);
    signal->Dispatch(EResources::wood);
    fixture.Seconds(0.5f);
    EXPECT_EQ(fixture.Object("/HUD/Wood").transform().localScale(), glm::vec3(1.0f));
}

} // namespace
} // namespace Ostrel::Testing
