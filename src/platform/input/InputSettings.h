#pragma once

#include "platform/core/Component.h"

namespace Ostrel::Platform {

// Scene-authored input settings: which layers 3D button picking ray-casts against. Put the
// world-space buttons on their own layer and name it here, so trigger volumes and scenery in
// front of a button do not swallow the press.
class InputSettings : public Component {
    OSTREL_TYPE(InputSettings)
public:
    template <class V>
    void Fields(V& v)
    {
        v("pickLayerMask", pickLayerMask);
    }

    unsigned pickLayerMask = 0xFFFFFFFFu;

    void Awake() override;
};

} // namespace Ostrel::Platform
