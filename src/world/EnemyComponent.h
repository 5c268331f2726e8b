#pragma once

#include "data/enums/EDamageType.h"
#include "data/enums/EResources.h"
#include "data/signals/HapticSignal.h"
#include "framework/FrameworkEvent.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/ui/Image.h"
#include "world/LifeCount.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Ostrel {

// A tree or rock walking about at night. Values other than the defaults come from the enemy
// templates; spawning, behaviour and health systems drive it. By itself it turns player weapon
// hits and tower shots into damage events.
class EnemyComponent : public Platform::Component {
    OSTREL_TYPE(EnemyComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("id", id);
        v("checkPoint", checkPoint);
        v("instancePos", instancePos);
        v("speed", speed);
        v("maxHealth", maxHealth);
        v("currentHealth", currentHealth);
        v("attackDamage", attackDamage);
        v("resourceCount", resourceCount);
        v("resType", resType);
        v("animator", animator);
        v("navAgent", navAgent);
        v("healthBar", healthBar);
        v("bones", bones);
        v("healthFill", healthFill);
        v("enemyCollider", enemyCollider);
        v("shadow", shadow);
        v("playerWeaponTag", playerWeaponTag);
        v("towerBulletTag", towerBulletTag);
        v("target", target);
        v("isAttack", isAttack);
        v("isMoving", isMoving);
        v("attackTarget", attackTarget);
    }

    int id = -1; // the enemy node index
    // The attack box: world position = centre, local scale = half extents, rotation = orientation.
    Platform::Ref<Platform::Transform> checkPoint;
    glm::vec3 instancePos{0.0f};
    float speed = 3.5f;
    float maxHealth = 100.0f;
    float currentHealth = 100.0f;
    float attackDamage = 10.0f;
    int resourceCount = 0;
    EResources resType = EResources::wood;
    Platform::Ref<Platform::Animator> animator; // "IsMoving", "IsAttack", "SpawnRes"
    Platform::Ref<Platform::NavMeshAgent> navAgent; // the enemy's own, taken at start
    Platform::Ref<Platform::SceneObject> healthBar;
    std::vector<Platform::Ref<Platform::Transform>> bones;
    Platform::Ref<Platform::Image> healthFill;
    Platform::Ref<Platform::CapsuleCollider> enemyCollider;
    Platform::Ref<Platform::SceneObject> shadow; // the blob shadow under the enemy
    std::string playerWeaponTag;
    std::string towerBulletTag;
    Platform::Ref<Platform::Transform> target;
    bool isAttack = false;
    bool isMoving = false;
    Platform::Ref<Platform::Transform> attackTarget; // where tower shots aim
    // Turning back into a tree or rock at dawn: no longer a target, takes no damage, yields nothing.
    bool converting = false;
    std::shared_ptr<HapticSignal> hapticSignal;
    LifeCount<EnemyComponent> life;

    FrameworkEvent<EnemyComponent&, EDamageType, float> OnTakeDamageEvent;

    // A tower shot; nothing once the enemy is down.
    void TakeTowerDamage(float damage);

    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;
};

} // namespace Ostrel
