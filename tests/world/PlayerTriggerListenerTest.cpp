/*
 * Runs a full player scene with physics and checks how the tag of a touched trigger is turned into
 * the player listener's events. Each table row puts one zone on the player or in front of it, lets
 * frames pass, then moves the zone away and lets frames pass again. Listeners on the events of
 * every kind in AllEvents write to one journal, and comparing it whole catches a wrong kind, a
 * repeat or an extra event as well as a lacking one.
 */
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerTestScene.h"
#include "world/PlayerComponent.h"
#include "world/PlayerTriggerListenerComponent.h"
#include "world/TriggerListenerComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <ostream>
#include <vector>

namespace Ostrel::Testing {
namespace {

using Listener = PlayerTriggerListenerComponent;

struct TagOverride {
    // A pointer to member, so a table row can name which of the listener's tag fields to replace
    // before any listener exists.
    std::string Listener::*field;
    const char* value;
};

struct TriggerCase {
    const char* name;
    const char* zoneTag;
    std::vector<TagOverride> overrides; // applied to the template's tags
    bool onlyTheWeaponTouches;          // a small volume in front, reached by the swing alone
    std::vector<std::string> onEnter;   // events raised on entering, in order
    std::vector<std::string> onExit;    // and on leaving
    // Enters of the zone seen by the weapon's own listener. Rows that leave it out still assert
    // zero, so a zone around the body must not count as touched by the weapon.
    int weaponEnters = 0;
};

// Pairs each event with the name used in the table's expected lists. An event not entered here is
// not listened to, so the test would not notice it being raised.
std::vector<std::pair<const char*, TriggerZoneEvent Listener::*>> AllEvents()
{
    return {
        {"UnlockZoneEnter", &Listener::OnUnlockZoneEnterEvent},
        {"UnlockZoneExit", &Listener::OnUnlockZoneExitEvent},
        {"FenceZoneEnter", &Listener::OnFenceZoneEnterEvent},
        {"FenceZoneExit", &Listener::OnFenceZoneExitEvent},
        {"BuildTowerZoneEnter", &Listener::OnBuildTowerZoneEnterEvent},
        {"BuildTowerZoneExit", &Listener::OnBuildTowerZoneExitEvent},
        {"ConvertResourcesZoneEnter", &Listener::OnConvertResourcesZoneEnterEvent},
        {"ConvertResourcesZoneExit", &Listener::OnConvertResourcesZoneExitEvent},
        {"PlayerUpgradeZoneEnter", &Listener::OnPlayerUpgradeZoneEnterEvent},
        {"PlayerUpgradeZoneExit", &Listener::OnPlayerUpgradeZoneExitEvent},
        {"EnemyWeaponEnter", &Listener::OnEnemyWeaponEnterEvent},
        {"PlayerPortalEnter", &Listener::OnPlayerPortalEnterEvent},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TriggerCase. Failures then show the case name instead of raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* out) { *out << c.name; }

class PlayerTriggerClassification : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(PlayerTriggerClassification, RaisesTheFirstMatchingKindOnce)
{
    const TriggerCase& c = GetParam();
    PlayerTestScene s;
    s.Frames(1);
    auto& listener = s.Get<Listener>("/Player");
    // Written after the first frame has run, so the shared-tag rows rely on the listener reading
    // its tags at the time of contact.
    for (const TagOverride& o : c.overrides) listener.*o.field = o.value;

    std::vector<std::string> journal;
    // The name is copied into the closure because the vector from AllEvents lives only as long as
    // this loop, while the listeners are called during the frames further down.
    for (const auto& [name, event] : AllEvents()) {
        (listener.*event).Add([&journal, name = std::string(name)](Platform::Transform& other) {
            journal.push_back(name + "(" + other.sceneObject().name() + ")");
        });
    }
    int weaponEnters = 0;
    s.Get<TriggerListenerComponent>("/Player/Weapon").OnEnterEvent.Add([&](Platform::Transform& other) {
        // Other contacts of the weapon are left out of the count by checking the object's name.
        if (other.sceneObject().name() == "Zone") ++weaponEnters;
    });

    // Created only after the listeners are in place, so the first contact cannot be missed.
    Platform::SceneObject& zone = s.scene().CreateObject("Zone");
    zone.SetTag(c.zoneTag);
    zone.SetLayer(s.scene().settings().LayerIndex("Trigger"));
    auto& volume = zone.AddComponent<Platform::BoxCollider>();
    volume.SetIsTrigger(true);
    if (c.onlyTheWeaponTouches) {
        zone.transform().SetPosition({0.0f, 0.9f, 1.2f});
        volume.size = glm::vec3(0.4f);
        // The test enables the collider itself in place of playing an attack; without it nothing
        // would reach the small volume.
        s.Get<PlayerComponent>("/Player").weaponCollider->SetEnabled(true);
    } else {
        zone.transform().SetPosition({0.0f, 1.0f, 0.0f});
        volume.size = glm::vec3(2.0f);
    }
    // Comes after the position, the size and the trigger flag are set, so it sees their final
    // values.
    volume.Refresh();

    // Ten frames rather than one: an event raised again on each frame of contact would add entries
    // and fail the comparison.
    s.Frames(10); // in, and staying in
    std::vector<std::string> expected;
    for (const std::string& e : c.onEnter) expected.push_back(e + "(Zone)");
    EXPECT_EQ(journal, expected) << "on entering";
    EXPECT_EQ(weaponEnters, c.weaponEnters);

    // Emptied so that the second comparison holds only what leaving raised; for kinds without an
    // exit it must stay empty.
    journal.clear();
    zone.transform().SetPosition({40.0f, 0.0f, 40.0f});
    s.Frames(10);
    expected.clear();
    for (const std::string& e : c.onExit) expected.push_back(e + "(Zone)");
    EXPECT_EQ(journal, expected) << "on leaving";
}

// Values follow the field order of TriggerCase. In SharedTagGoesToTheEarlierKind the zone and
// buildTowerZoneTag both hold "FenceZone", so two kinds match, yet only "FenceZoneEnter(Zone)" and
// later "FenceZoneExit(Zone)" may appear. The last row expects an empty journal both times but one
// enter on the weapon's listener, which proves that the zone was really touched.
const TriggerCase triggerCases[] = {
    {"UnlockZone", "UnlockZone", {}, false, {"UnlockZoneEnter"}, {"UnlockZoneExit"}},
    {"FenceZone", "FenceZone", {}, false, {"FenceZoneEnter"}, {"FenceZoneExit"}},
    {"BuildTowerZone", "BuildTowerZone", {}, false, {"BuildTowerZoneEnter"}, {"BuildTowerZoneExit"}},
    {"ConvertResourcesZone", "ConvertResourcesZone", {}, false, {"ConvertResourcesZoneEnter"},
     {"ConvertResourcesZoneExit"}},
    {"PlayerUpgradeZone", "PlayerUpgradeZone", {}, false, {"PlayerUpgradeZoneEnter"}, {"PlayerUpgradeZoneExit"}},
    {"EnemyWeaponHasNoExit", "EnemyWeapon", {}, false, {"EnemyWeaponEnter"}, {}},
    {"PortalHasNoExit", "Portal", {}, false, {"PlayerPortalEnter"}, {}},
    {"UnknownTagRaisesNothing", "Building", {}, false, {}, {}},
    {"SharedTagGoesToTheEarlierKind", "FenceZone", {{&Listener::buildTowerZoneTag, "FenceZone"}}, false,
     {"FenceZoneEnter"}, {"FenceZoneExit"}},
    // Enemy weapons come before fences on entering; leaving has no enemy-weapon kind.
    {"SharedTagWithAnEnterOnlyKind", "FenceZone", {{&Listener::enemyWeaponTag, "FenceZone"}}, false,
     {"EnemyWeaponEnter"}, {"FenceZoneExit"}},
    // The swing's own volume touching an enemy weapon is not the character being hit.
    {"EnemyWeaponTouchingOnlyTheSwing", "EnemyWeapon", {}, true, {}, {}, 1},
};

// The name becomes part of the test's name, so case names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerTriggerClassification, ::testing::ValuesIn(triggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Ostrel::Testing
