/*
 * Names the scene objects that make up an upgrade zone, so other code can reach its buttons,
 * prices and effects without searching the scene. The class has no behaviour of its own: it is a
 * set of references plus Fields, which walks them for any visitor. Code that holds the component
 * reads or drives the referenced objects directly.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"

namespace Ostrel {

// The parts of an upgrade zone the upgrades show, hide and animate.
class UpgradeZoneComponent : public Platform::Component {
    OSTREL_TYPE(UpgradeZoneComponent)

public:
    // The visitor gets a key and the member itself by reference, so one list serves visitors that
    // read and visitors that write. A new reference has to be added here too, or visitors never
    // see it.
    template <class V>
    void Fields(V& v)
    {
        v("upgradeArmorButton", upgradeArmorButton);
        v("upgradeSwordButton", upgradeSwordButton);
        v("upgradeAxeButton", upgradeAxeButton);
        v("upgradePickButton", upgradePickButton);
        v("upgradeZone", upgradeZone);
        v("flameParticle", flameParticle);
        v("flameLight", flameLight);
        v("upgradeCloud", upgradeCloud);
        v("armorUpgradeText", armorUpgradeText);
        v("swordUpgradeText", swordUpgradeText);
        v("axeUpgradeText", axeUpgradeText);
        v("pickUpgradeText", pickUpgradeText);
        v("wheel", wheel);
    }

    // Each button has a matching text further down; keep the four kinds in step when adding one.
    Platform::Ref<Platform::Transform> upgradeArmorButton;
    Platform::Ref<Platform::Transform> upgradeSwordButton;
    Platform::Ref<Platform::Transform> upgradeAxeButton;
    Platform::Ref<Platform::Transform> upgradePickButton;
    Platform::Ref<Platform::Transform> upgradeZone;
    Platform::Ref<Platform::ParticleSystem> flameParticle;
    Platform::Ref<Platform::Light> flameLight;
    Platform::Ref<Platform::Transform> upgradeCloud;
    Platform::Ref<Platform::Text> armorUpgradeText;
    Platform::Ref<Platform::Text> swordUpgradeText;
    Platform::Ref<Platform::Text> axeUpgradeText;
    Platform::Ref<Platform::Text> pickUpgradeText;
    Platform::Ref<Platform::Transform> wheel;
};

} // namespace Ostrel
