/*
 * Sorts the trigger volumes the player enters and leaves into events through one table that pairs
 * each tag field with its enter and exit events. Awake checks the tags against the project through
 * that table, and both trigger callbacks pass through Classify, which walks it in order. A new
 * kind of zone therefore needs a row here besides its fields in the class.
 */
#include "world/PlayerTriggerListenerComponent.h"

#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

#include <array>

namespace Ostrel {

namespace {

// Holds pointers to members, not values, so one constant table serves every instance and reads its
// current tags and events.
struct TagEvents {
    const char* field;
    std::string PlayerTriggerListenerComponent::*tag;
    TriggerZoneEvent PlayerTriggerListenerComponent::*enter;
    TriggerZoneEvent PlayerTriggerListenerComponent::*exit; // null: the kind has no exit event
};

using Self = PlayerTriggerListenerComponent;

// The order of matching; the first tag that fits wins.
const std::array<TagEvents, 7> Kinds{{
    {"unlockZoneTag", &Self::unlockZoneTag, &Self::OnUnlockZoneEnterEvent, &Self::OnUnlockZoneExitEvent},
    {"enemyWeaponTag", &Self::enemyWeaponTag, &Self::OnEnemyWeaponEnterEvent, nullptr},
    {"fenceZoneTag", &Self::fenceZoneTag, &Self::OnFenceZoneEnterEvent, &Self::OnFenceZoneExitEvent},
    {"buildTowerZoneTag", &Self::buildTowerZoneTag, &Self::OnBuildTowerZoneEnterEvent, &Self::OnBuildTowerZoneExitEvent},
    {"convertResourcesZoneTag", &Self::convertResourcesZoneTag, &Self::OnConvertResourcesZoneEnterEvent,
     &Self::OnConvertResourcesZoneExitEvent},
    {"playerUpgradeZoneTag", &Self::playerUpgradeZoneTag, &Self::OnPlayerUpgradeZoneEnterEvent,
     &Self::OnPlayerUpgradeZoneExitEvent},
    {"portalTag", &Self::portalTag, &Self::OnPlayerPortalEnterEvent, nullptr},
}};

} // namespace

void PlayerTriggerListenerComponent::Awake()
{
    // Problems are gathered across the whole table before throwing, so one run reports every bad
    // tag, joined by "; ".
    std::string problems;
    for (const TagEvents& kind : Kinds) {
        const std::string& tag = this->*kind.tag;
        if (tag.empty()) {
            problems += std::string(problems.empty() ? "" : "; ") + kind.field + ": no tag is set";
        } else if (!scene().settings().HasTag(tag)) {
            problems += std::string(problems.empty() ? "" : "; ") + kind.field + ": \"" + tag +
                        "\" is not a tag of the project";
        }
    }
    if (!problems.empty()) throw Platform::DataError(Path() + ": " + problems);
}

void PlayerTriggerListenerComponent::OnTriggerEnter(Platform::Collider& other) { Classify(other, true); }

void PlayerTriggerListenerComponent::OnTriggerExit(Platform::Collider& other) { Classify(other, false); }

void PlayerTriggerListenerComponent::Classify(Platform::Collider& other, bool enter)
{
    // Awake has refused empty tags, so a volume without a tag does not match a field left unset.
    const std::string& tag = other.sceneObject().tag();
    // For example, a volume bearing portalTag fails the six earlier rows on entry and raises
    // OnPlayerPortalEnterEvent; on exit that row is skipped and nothing is raised.
    for (const TagEvents& kind : Kinds) {
        // Leaving an enemy weapon or the portal means nothing; the exit order does not list them.
        if (!enter && !kind.exit) continue;
        if (tag != this->*kind.tag) continue;
        (this->*(enter ? kind.enter : kind.exit)).Raise(other.transform());
        return;
    }
}

} // namespace Ostrel
