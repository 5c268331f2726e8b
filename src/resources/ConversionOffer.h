#pragma once

namespace Ostrel {

// What one offer of an exchange asks and pays: `pay` pieces of wood or stone for `gold`.
struct ConversionOffer {
    int pay = 0;
    int gold = 0;

    bool operator==(const ConversionOffer&) const = default;
};

// The offer for a share of what the player holds. The share is clamped to at least the amount
// that earns one gold (1 / rate) and at most the holding, the minimum winning when the holding is
// smaller, so a player with too little still sees what it takes. The pieces are truncated, the gold
// rounded to the nearest whole number with ties to even.
class ConversionOffers {
public:
    // `percent` is the share in percent, `rate` the gold per piece (positive).
    static ConversionOffer Compute(float holding, float percent, float rate);
    static float MinimalCost(float rate) { return 1.0f / rate; }
};

} // namespace Ostrel
