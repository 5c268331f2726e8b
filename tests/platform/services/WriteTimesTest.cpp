#include "platform/services/WriteTimes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ostrel::Platform {
namespace {

// Percentiles from the buckets: within a bucket's width (about 15 %) of the true value, never past
// the longest write, and zero before any write.
TEST(WriteTimes, PercentilesComeFromTheBucketsWithinTheirWidth)
{
    WriteTimes times;
    EXPECT_EQ(times.Percentile(0.99), 0.0);
    for (int i = 0; i < 990; ++i) times.Add(0.0003);
    for (int i = 0; i < 10; ++i) times.Add(0.02);
    EXPECT_EQ(times.count(), 1000);
    EXPECT_NEAR(times.Percentile(0.5), 0.0003, 0.0003 * 0.16);
    EXPECT_NEAR(times.Percentile(0.99), 0.0003, 0.0003 * 0.16) << "990 of 1000 writes took 0.3 ms";
    EXPECT_NEAR(times.Percentile(0.995), 0.02, 0.02 * 0.16);
    EXPECT_LE(times.Percentile(1.0), times.longest());
    EXPECT_DOUBLE_EQ(times.longest(), 0.02);
}

TEST(WriteTimes, TimesOutsideTheBucketsAreKept)
{
    WriteTimes times;
    times.Add(-1.0);   // a clock step back counts as no time
    times.Add(1e-9);   // below the first bucket
    times.Add(1000.0); // past the last
    EXPECT_EQ(times.count(), 3);
    EXPECT_DOUBLE_EQ(times.Percentile(0.5), 1e-6 * std::pow(10.0, 1.0 / WriteTimes::BucketsPerDecade));
    EXPECT_DOUBLE_EQ(times.Percentile(1.0), 1000.0);
}

} // namespace
} // namespace Ostrel::Platform
