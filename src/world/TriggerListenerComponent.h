#pragma once

#include "platform/core/Component.h"
#include "world/TriggerZoneEvent.h"

namespace Ostrel {

// Reports every trigger pair its own colliders begin or stop, unfiltered. The player's weapon
// carries one; the extraction reads the node from the transform it passes.
class TriggerListenerComponent : public Platform::Component {
    OSTREL_TYPE(TriggerListenerComponent)

public:
    template <class V>
    void Fields(V&)
    {}

    TriggerZoneEvent OnEnterEvent;
    TriggerZoneEvent OnExitEvent;

    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;
};

} // namespace Ostrel
