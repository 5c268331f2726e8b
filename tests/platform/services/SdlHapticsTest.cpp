#include "platform/services/RecordingHaptics.h"
#include "platform/services/SdlHaptics.h"

#include <gtest/gtest.h>

#include <limits>

namespace Ostrel::Platform {
namespace {

TEST(SdlHaptics, WithoutAControllerEveryPatternIsANoOp)
{
    SdlHaptics haptics;
    // The list mixes ordinary patterns with a NaN, a very long duration and a default-built
    // pattern.
    for (const HapticPattern pattern : {HapticPattern::LightImpact(), HapticPattern::SuccessNotification(),
                                        HapticPattern{std::numeric_limits<float>::quiet_NaN(), 50},
                                        HapticPattern{5.0f, 4000000000u}, HapticPattern{}}) {
        EXPECT_NO_THROW(haptics.PlayPattern(pattern));
    }
}

TEST(RecordingHaptics, KeepsEveryRequestInOrder)
{
    RecordingHaptics haptics;
    haptics.PlayPattern(HapticPattern::LightImpact());
    haptics.PlayPattern(HapticPattern::LightImpact());
    haptics.PlayPattern(HapticPattern::RigidImpact());
    const std::vector<HapticPattern> expected = {HapticPattern::LightImpact(), HapticPattern::LightImpact(),
                                                 HapticPattern::RigidImpact()};
    // Comparing whole vectors checks order and count together, so merging the two equal light
    // impacts would fail.
    EXPECT_EQ(haptics.Played(), expected);
}

} // namespace
} // namespace Ostrel::Platform
