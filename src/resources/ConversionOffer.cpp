/*
 * Turns a share of the player's holding into whole pieces to pay and gold to receive.
 */
#include "resources/ConversionOffer.h"

#include "resources/YieldFormula.h"

namespace Ostrel {

ConversionOffer ConversionOffers::Compute(float holding, float percent, float rate)
{
    const float minimum = MinimalCost(rate);
    float x = holding * percent / 100.0f;
    if (x < minimum)
        x = minimum;
    else if (x > holding)
        x = holding;
    ConversionOffer offer;
    // Holding 15 at 50 percent and rate 0.5 gives 7.5, so 7 pieces; their 3.5 gold rounds to 4.
    offer.pay = YieldFormula::TruncToInt(x);
    offer.gold = YieldFormula::RoundHalfToEven(rate * static_cast<float>(offer.pay));
    return offer;
}

} // namespace Ostrel
