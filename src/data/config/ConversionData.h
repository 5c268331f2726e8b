#pragma once

#include "data/enums/EResources.h"
#include "platform/core/Asset.h"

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
};

} // namespace Ostrel
