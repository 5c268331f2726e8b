#pragma once

#include "platform/core/Component.h"

namespace Ostrel {

// A label that pops up, rises and fades out once, then removes its own object. Nothing else keeps
// track of such labels (an enemy's yield shows one where it fell), so this is what keeps them from
// piling up in the scene.
class FloatingLabelComponent : public Platform::Component {
    OSTREL_TYPE(FloatingLabelComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("rise", rise);
        v("duration", duration);
        v("popTime", popTime);
    }

    float rise = 1.2f;     // metres upwards over the whole animation
    float duration = 1.0f; // seconds from the pop-up to removal
    float popTime = 0.15f; // seconds of the scale-in at the start

    void Start() override;

private:
    void Remove();
};

} // namespace Ostrel
