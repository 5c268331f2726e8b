#pragma once

#include "platform/core/Component.h"

namespace Ostrel {

// On fences and towers: whether enemies may pick this building as their target.
class BuildingComponent : public Platform::Component {
    OSTREL_TYPE(BuildingComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("targetAI", targetAI);
    }

    bool targetAI = false;
};

} // namespace Ostrel
