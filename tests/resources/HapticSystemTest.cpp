/*
 * Checks which haptic pattern is requested for each event type when a HapticSignal is dispatched.
 * The signal goes through the shared registry and the result is read from the scene's haptics
 * service, so the path between them is tested as a whole. A scene has to run one frame before the
 * dispatch, because start-up happens in that frame.
 */
#include "data/signals/HapticSignal.h"
#include "data/signals/SignalRegistry.h"
#include "resources/HapticSystem.h"
#include "resources/ResourceScene.h"

#include <gtest/gtest.h>

#include <optional>

namespace Ostrel::Testing {
namespace {

using Platform::HapticPattern;

struct HapticCase {
    const char* name;
    EHapticType type;
    // Empty when the type must play nothing, as for the two cast values at the end of the table.
    std::optional<HapticPattern> pattern;
};

const HapticCase HapticCases[] = {
    {"WoodExtraction", EHapticType::woodExtraction, HapticPattern::LightImpact()},
    {"StoneExtraction", EHapticType::stoneExtraction, HapticPattern::MediumImpact()},
    {"HittingTheEnemy", EHapticType::hittingTheEnemy, HapticPattern::RigidImpact()},
    {"Upgrade", EHapticType::upgrade, HapticPattern::LightImpact()},
    {"FenceBuilding", EHapticType::fenceBuilding, HapticPattern::LightImpact()},
    {"TowerBuilding", EHapticType::towerBuilding, HapticPattern::SuccessNotification()},
    {"OutOfRange", static_cast<EHapticType>(6), std::nullopt},
    {"Negative", static_cast<EHapticType>(-1), std::nullopt},
};

class HapticTable : public ::testing::TestWithParam<HapticCase> {};

TEST_P(HapticTable, EachEventPlaysItsPatternThroughTheService)
{
    const HapticCase& c = GetParam();
    ResourceScene fixture;
    fixture.Frames(1);
    SignalRegistry::Get<HapticSignal>()->Dispatch(c.type);
    // Comparing the whole list also fails when the right pattern is played twice or another one
    // follows it.
    if (c.pattern) EXPECT_EQ(fixture.haptics().Played(), std::vector<HapticPattern>{*c.pattern});
    else EXPECT_TRUE(fixture.haptics().Played().empty());
}

INSTANTIATE_TEST_SUITE_P(Haptics, HapticTable, ::testing::ValuesIn(HapticCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HapticSystem, SeveralEventsInOneFrameRequestOnePatternEach)
{
    ResourceScene fixture;
    fixture.Frames(1);
    auto signal = SignalRegistry::Get<HapticSignal>();
    signal->Dispatch(EHapticType::woodExtraction);
    signal->Dispatch(EHapticType::woodExtraction);
    signal->Dispatch(EHapticType::towerBuilding);
    // Read without running another frame, so the requests must be made during Dispatch, and the
    // two equal wood events must not be merged into one.
    EXPECT_EQ(fixture.haptics().Played().size(), 3u);
}

} // namespace
} // namespace Ostrel::Testing
