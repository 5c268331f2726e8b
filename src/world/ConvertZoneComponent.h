#pragma once

#include "data/enums/EResources.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace Ostrel {

// The root of a conversion zone: what it converts and the parts the conversion shows and hides.
// Its trigger volume is a child object, so the conversion finds this component on the parent of
// the transform the zone event passes.
class ConvertZoneComponent : public Platform::Component {
    OSTREL_TYPE(ConvertZoneComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("convertResource", convertResource);
        v("animator", animator);
        v("cloud", cloud);
        v("triggerZone", triggerZone);
        v("convertVariant_1", convertVariant_1);
        v("convertVariant_2", convertVariant_2);
        v("inText_1", inText_1);
        v("inText_2", inText_2);
        v("toText_1", toText_1);
        v("toText_2", toText_2);
    }

    EResources convertResource = EResources::wood;
    Platform::Ref<Platform::Animator> animator; // replaced at wake-up by the zone's own
    Platform::Ref<Platform::Transform> cloud;   // hint shown while the player is away
    Platform::Ref<Platform::Transform> triggerZone;
    Platform::Ref<Platform::Transform> convertVariant_1; // the two offer buttons
    Platform::Ref<Platform::Transform> convertVariant_2;
    Platform::Ref<Platform::Text> inText_1; // amount paid, per offer
    Platform::Ref<Platform::Text> inText_2;
    Platform::Ref<Platform::Text> toText_1; // amount received, per offer
    Platform::Ref<Platform::Text> toText_2;

    void Awake() override { animator = GetComponent<Platform::Animator>(); }
};

} // namespace Ostrel
