#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Ostrel::Platform {

// How long a store's writes took, kept in fixed buckets so a session of any length stays the same
// size: 16 buckets per factor of ten from 1 microsecond to 100 seconds (each about 15 % wide).
// Percentiles come out as the upper edge of the bucket they fall in.
class WriteTimes {
public:
    static constexpr int BucketsPerDecade = 16;
    static constexpr int Decades = 8;
    static constexpr double Smallest = 1e-6; // seconds: the lower edge of the first bucket

    void Add(double seconds);
    std::int64_t count() const { return total; }
    double longest() const { return maximum; }
    double sum() const { return summed; }
    // The time that `share` (0..1) of the writes took at most; 0 without any.
    double Percentile(double share) const;

private:
    std::array<std::int64_t, static_cast<std::size_t>(BucketsPerDecade * Decades) + 1> buckets{};
    std::int64_t total = 0;
    double maximum = 0.0;
    double summed = 0.0;
};

} // namespace Ostrel::Platform
