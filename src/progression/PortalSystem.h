#pragma once

#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/run/StateDumpSection.h"
#include "world/TriggerZoneEvent.h"

#include <string>

namespace Ostrel {

// The portal ends a run: walking into it stops the character, plays the finish effect, stops the
// world and opens the finish screen (the Finish state).
class PortalSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(PortalSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("playerAnimator", playerAnimator);
        v("portalTag", portalTag);
    }

    Platform::Ref<Platform::Animator> playerAnimator;
    std::string portalTag = "Portal"; // where the portal stands, for the state dump

    void OnInit() override;
    void PlayerEnterPortal(Platform::Transform& other);
    void OnDestroy() override;

private:
    TriggerZoneEvent::SubscriptionId subscription{};
    bool subscribed = false;
    Platform::StateDumpSection portalDump; // --dump-state: the portal, under "objects"
    Platform::Ref<Platform::Transform> portal;
};

} // namespace Ostrel
