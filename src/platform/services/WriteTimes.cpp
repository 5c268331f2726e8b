/*
 * Sorts write durations into logarithmic buckets as they arrive and answers percentile questions
 * from the bucket counts alone, so memory stays fixed and the answers are approximate.
 */
#include "platform/services/WriteTimes.h"

#include <algorithm>
#include <cmath>

namespace Ostrel::Platform {

namespace {

constexpr int LastBucket = WriteTimes::BucketsPerDecade * WriteTimes::Decades;

double UpperEdge(int bucket)
{
    return WriteTimes::Smallest * std::pow(10.0, static_cast<double>(bucket + 1) / WriteTimes::BucketsPerDecade);
}

} // namespace

void WriteTimes::Add(double seconds)
{
    seconds = std::max(seconds, 0.0);
    int bucket = 0;
    // Anything up to Smallest stays in bucket 0, which also keeps zero away from the logarithm.
    // For 2 ms the ratio is 2000, its log10 is about 3.3, and 3.3 * 16 floors to bucket 52, whose
    // upper edge is about 2.05 ms.
    if (seconds > Smallest)
        bucket = std::min(LastBucket, static_cast<int>(std::floor(std::log10(seconds / Smallest) * BucketsPerDecade)));
    ++buckets[static_cast<std::size_t>(bucket)];
    ++total;
    maximum = std::max(maximum, seconds);
    summed += seconds;
}

double WriteTimes::Percentile(double share) const
{
    if (total == 0) return 0.0;
    const auto wanted = static_cast<std::int64_t>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(total)));
    std::int64_t seen = 0;
    for (int bucket = 0; bucket <= LastBucket; ++bucket) {
        seen += buckets[static_cast<std::size_t>(bucket)];
        // Never past the longest write seen: the last bucket is open-ended.
        if (seen >= std::max<std::int64_t>(wanted, 1)) return bucket == LastBucket ? maximum : std::min(UpperEdge(bucket), maximum);
    }
    return maximum;
}

} // namespace Ostrel::Platform
