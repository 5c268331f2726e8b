#pragma once

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <string_view>
#include <vector>

namespace Ostrel {

class EnemyHp;

// A free-standing creature: it walks its waypoints, stops at the first "Castle" that enters its
// trigger and fights it (blows from its attack clip, or projectiles), and goes back to walking
// when that castle is destroyed. It belongs to no game system and never touches the saved record.
class Enemy : public Platform::Component, public Platform::AnimationEventReceiver {
    OSTREL_TYPE(Enemy)

public:
    template <class V>
    void Fields(V& v)
    {
        v("shootElement", shootElement);
        v("bullet", bullet);
        v("Enemybug", Enemybug);
        v("Creature_Damage", Creature_Damage);
        v("Speed", Speed);
        v("waypoints", waypoints);
        v("curWaypointIndex", curWaypointIndex);
    }

    static constexpr float WaypointReach = 0.5f;
    static constexpr float CorpseLifetime = 5.0f;

    Platform::Ref<Platform::Transform> shootElement;
    Platform::Ref<Platform::SceneObject> bullet;
    Platform::Ref<Platform::SceneObject> Enemybug;
    int Creature_Damage = 10;
    float Speed = 0.0f;
    std::vector<Platform::Ref<Platform::Transform>> waypoints;
    int curWaypointIndex = 0;

    float previous_Speed = 0.0f;
    Platform::Ref<Platform::Animator> anim;
    Platform::Ref<EnemyHp> Enemy_Hp;
    Platform::Ref<Platform::Transform> target;
    Platform::Ref<Platform::SceneObject> EnemyTarget;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    bool OnAnimationEvent(std::string_view function) override;

    void Shooting();
    void GetDamage();

private:
    void SetBool(std::string_view name, bool value);
    bool dying = false;
};

} // namespace Ostrel
