#pragma once

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Routine.h"

#include <glm/vec3.hpp>

#include <string_view>

namespace Ostrel {

class TowerHP;

// A free-standing turret: its head turns toward the target its detection volume (TowerTrigger)
// locked, and every `shootDelay` seconds it fires a projectile at it, or, as a close-combat
// `Catcher`, plays its attack clip whose "GetDamage" event hurts the target. When its body's hit
// points are used up it goes, leaving a destruction effect. It belongs to no game system and never
// touches the saved record or the buildable towers.
class Tower : public Platform::Component, public Platform::AnimationEventReceiver {
    OSTREL_TYPE(Tower)

public:
    template <class V>
    void Fields(V& v)
    {
        v("Catcher", Catcher);
        v("shootElement", shootElement);
        v("Towerbug", Towerbug);
        v("LookAtObj", LookAtObj);
        v("bullet", bullet);
        v("DestroyParticle", DestroyParticle);
        v("impactNormal_2", impactNormal_2);
        v("dmg", dmg);
        v("shootDelay", shootDelay);
    }

    static constexpr float AimRate = 5.0f;          // share of the turn toward a target per second
    static constexpr float DestroyEffectLifetime = 3.0f;

    bool Catcher = false;
    Platform::Ref<Platform::Transform> shootElement;
    Platform::Ref<Platform::SceneObject> Towerbug;
    Platform::Ref<Platform::Transform> LookAtObj;
    Platform::Ref<Platform::SceneObject> bullet;
    Platform::Ref<Platform::SceneObject> DestroyParticle;
    glm::vec3 impactNormal_2{0.0f, 1.0f, 0.0f};
    int dmg = 10;
    float shootDelay = 1.0f;

    Platform::Ref<Platform::Transform> target;
    bool isShoot = false;
    Platform::Ref<Platform::Animator> anim_2;
    Platform::Ref<TowerHP> TowerHp;
    float homeY = 0.0f;

    void Start() override;
    void Update() override;
    bool OnAnimationEvent(std::string_view function) override;

    // Hurts the target; bound to the "GetDamage" event of a Catcher's attack clip.
    void GetDamage();
    void StopCatcherAttack();

private:
    void Aim();
    Platform::Routine AttackCycle();
    void Fire(Platform::Transform& aim);
    void Fall();
    void SetBool(std::string_view name, bool value);

    bool fallen = false;
};

} // namespace Ostrel
