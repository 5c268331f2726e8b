#pragma once

#include "data/config/UpgradeData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel {

// The character's parts that the player systems reach for: tools, the weapon's hit volume, the
// probe box, the camera target, the health bar, the upgrade models. Everything is set in the
// template; nothing here acts on its own.
class PlayerComponent : public Platform::Component {
    OSTREL_TYPE(PlayerComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("attackableLayer", attackableLayer);
        v("attackableTag", attackableTag);
        v("weaponCollider", weaponCollider);
        v("axeWeapon", axeWeapon);
        v("pickWeapon", pickWeapon);
        v("swordWeapon", swordWeapon);
        v("torchLight", torchLight);
        v("checkPoint", checkPoint);
        v("health", health);
        v("healthBar", healthBar);
        v("cameraTarget", cameraTarget);
        v("deathEffect", deathEffect);
        v("healthText", healthText);
        v("upgradeConfig", upgradeConfig);
        v("upgradeFX", upgradeFX);
        v("armorUpgradeModels", armorUpgradeModels);
        v("swordUpgradeModels", swordUpgradeModels);
        v("axeUpgradeModels", axeUpgradeModels);
        v("pickUpgradeModels", pickUpgradeModels);
        v("starterSwordModel", starterSwordModel);
        v("starterAxeModel", starterAxeModel);
        v("starterPickModel", starterPickModel);
        v("text", text);
        v("playerWeapons", playerWeapons);
        v("playerHealth", playerHealth);
        v("playerUpgrades", playerUpgrades);
    }

    // Layer names, so the data reads as words; AttackableLayerMask() turns them into a mask.
    std::vector<std::string> attackableLayer;
    std::string attackableTag;
    Platform::Ref<Platform::BoxCollider> weaponCollider; // on only while a swing can hit
    Platform::Ref<Platform::SceneObject> axeWeapon;      // the tool models in the hand
    Platform::Ref<Platform::SceneObject> pickWeapon;
    Platform::Ref<Platform::SceneObject> swordWeapon;
    Platform::Ref<Platform::SceneObject> torchLight; // lit at night
    // The attack probe: a box at its world pose whose half-extents are its local scale.
    Platform::Ref<Platform::Transform> checkPoint;
    Platform::Ref<Platform::SceneObject> health; // the health bar's root, shown while hurt
    Platform::Ref<Platform::Image> healthBar;
    Platform::Ref<Platform::Transform> cameraTarget;
    Platform::Ref<Platform::SceneObject> deathEffect; // a template
    Platform::Ref<Platform::Text> healthText;
    Platform::Ref<UpgradeData> upgradeConfig;
    Platform::Ref<Platform::ParticleSystem> upgradeFX;
    std::vector<Platform::Ref<Platform::Transform>> armorUpgradeModels; // one per upgrade level
    std::vector<Platform::Ref<Platform::Transform>> swordUpgradeModels;
    std::vector<Platform::Ref<Platform::Transform>> axeUpgradeModels;
    std::vector<Platform::Ref<Platform::Transform>> pickUpgradeModels;
    Platform::Ref<Platform::Transform> starterSwordModel; // before the first upgrade
    Platform::Ref<Platform::Transform> starterAxeModel;
    Platform::Ref<Platform::Transform> starterPickModel;
    Platform::Ref<Platform::SceneObject> text; // floating message template
    bool playerWeapons = false;
    bool playerHealth = false;
    bool playerUpgrades = false;

    // The layers of attackableLayer as a mask of the project's layers. DataError naming the object
    // and the field for a name that is no layer of the project.
    std::uint32_t AttackableLayerMask() const;
};

} // namespace Ostrel
