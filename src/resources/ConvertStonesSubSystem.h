#pragma once

#include "resources/ConvertSubSystem.h"

namespace Ostrel {

// The stone exchange: stone for gold at the first rate of the conversion table.
class ConvertStonesSubSystem : public ConvertSubSystem {
    OSTREL_GAME_SYSTEM(ConvertStonesSubSystem)

public:
    float minimalCostStone() const { return MinimalCost(); }
    int stoneCount_1() const { return Offer(1).pay; }
    int stoneCount_2() const { return Offer(2).pay; }
    int goldCount_1() const { return Offer(1).gold; }
    int goldCount_2() const { return Offer(2).gold; }

protected:
    EResources Resource() const override { return EResources::stone; }
    std::size_t RateIndex() const override { return 0; }
    EWorldSpaceButtonsType ButtonType() const override { return EWorldSpaceButtonsType::convertStonesToGold; }
    const char* AnalyticsText() const override { return "Convert Stones Into Gold"; }
};

} // namespace Ostrel
