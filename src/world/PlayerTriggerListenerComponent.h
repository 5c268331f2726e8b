#pragma once

#include "platform/core/Component.h"
#include "world/TriggerZoneEvent.h"

#include <string>

namespace Ostrel {

// Sits on the player's object and sorts the trigger volumes its collider enters and leaves by their
// tag into one event per kind of zone. The tags are scene data; there are no defaults.
//
// A volume is matched against the tags in a fixed order and only the first match is raised, so two
// fields holding the same tag raise only the earlier kind. Enemy weapons and the portal have no
// exit event.
class PlayerTriggerListenerComponent : public Platform::Component {
    OSTREL_TYPE(PlayerTriggerListenerComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("unlockZoneTag", unlockZoneTag);
        v("fenceZoneTag", fenceZoneTag);
        v("buildTowerZoneTag", buildTowerZoneTag);
        v("playerUpgradeZoneTag", playerUpgradeZoneTag);
        v("convertResourcesZoneTag", convertResourcesZoneTag);
        v("enemyWeaponTag", enemyWeaponTag);
        v("portalTag", portalTag);
    }

    std::string unlockZoneTag;
    std::string fenceZoneTag;
    std::string buildTowerZoneTag;
    std::string playerUpgradeZoneTag;
    std::string convertResourcesZoneTag;
    std::string enemyWeaponTag;
    std::string portalTag;

    TriggerZoneEvent OnUnlockZoneEnterEvent;
    TriggerZoneEvent OnUnlockZoneExitEvent;
    TriggerZoneEvent OnFenceZoneEnterEvent;
    TriggerZoneEvent OnFenceZoneExitEvent;
    TriggerZoneEvent OnBuildTowerZoneEnterEvent;
    TriggerZoneEvent OnBuildTowerZoneExitEvent;
    TriggerZoneEvent OnConvertResourcesZoneEnterEvent;
    TriggerZoneEvent OnConvertResourcesZoneExitEvent;
    TriggerZoneEvent OnPlayerUpgradeZoneEnterEvent;
    TriggerZoneEvent OnPlayerUpgradeZoneExitEvent;
    TriggerZoneEvent OnEnemyWeaponEnterEvent;
    TriggerZoneEvent OnPlayerPortalEnterEvent;

    // A tag field that is empty or names no tag of the project would silently never match: that is
    // an authoring mistake, reported here (DataError naming the object and the field).
    void Awake() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    void Classify(Platform::Collider& other, bool enter);
};

} // namespace Ostrel
