#pragma once

#include "data/config/ConfigCheck.h"
#include "data/enums/EResources.h"
#include "platform/core/Asset.h"

#include <string>
#include <vector>

namespace Ostrel {

// Exchange rates into gold. Read by position: element 0 is the stone rate, element 1 the wood rate.
class ConversionData : public Platform::Asset {
    OSTREL_TYPE(ConversionData)

public:
    struct ConversionRate {
        template <class V>
        void Fields(V& v)
        {
            v("resource", resource);
            v("cost", cost);
        }

        EResources resource = EResources::wood;
        float cost = 0.0f; // gold per piece; must be positive
    };

    template <class V>
    void Fields(V& v)
    {
        v("conversionRates", conversionRates);
    }

    std::vector<ConversionRate> conversionRates;

    // Both rates are there (the exchanges read them by position) and each pays something.
    void Validate() const
    {
        if (conversionRates.size() < 2)
            throw Platform::DataError("conversionRates needs two entries (stone, then wood), has " +
                                      std::to_string(conversionRates.size()));
        for (std::size_t i = 0; i < conversionRates.size(); ++i)
            ConfigCheck::Above(conversionRates[i].cost, 0.0f, ConfigCheck::Item("conversionRates", i, "cost"));
    }
};

} // namespace Ostrel
