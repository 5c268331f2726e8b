#pragma once

#include "resources/ConvertSubSystem.h"

namespace Ostrel {

// The wood exchange: wood for gold at the second rate of the conversion table.
class ConvertWoodsSubSystem : public ConvertSubSystem {
    OSTREL_GAME_SYSTEM(ConvertWoodsSubSystem)

public:
    float minimalCostWood() const { return MinimalCost(); }
    int woodCount_1() const { return Offer(1).pay; }
    int woodCount_2() const { return Offer(2).pay; }
    int goldCount_1() const { return Offer(1).gold; }
    int goldCount_2() const { return Offer(2).gold; }

protected:
    EResources Resource() const override { return EResources::wood; }
    std::size_t RateIndex() const override { return 1; }
    EWorldSpaceButtonsType ButtonType() const override { return EWorldSpaceButtonsType::convertWoodToGold; }
    const char* AnalyticsText() const override { return "Convert Woods Into Gold"; }
};

} // namespace Ostrel
