/*
 * Walks a creature along its waypoints and lets `Speed` double as its state: 0 holds it in place
 * for a fight or for death. OnTriggerEnter starts a fight, Update ends it once the castle's tag
 * changes, and in between the attack clip's events call Shooting or GetDamage.
 */
#include "night/Enemy.h"

#include "night/EnemyBullet.h"
#include "night/EnemyHp.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/physics/Collider.h"
#include "world/CreatureTarget.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Ostrel {

void Enemy::Start()
{
    anim = sceneObject().GetComponent<Platform::Animator>();
    if (Enemybug) Enemy_Hp = Enemybug->GetComponent<EnemyHp>();
    // Kept from the start, since the fight sets Speed to 0 and Update needs the walking value
    // afterwards.
    previous_Speed = Speed;
}

void Enemy::SetBool(std::string_view name, bool value)
{
    if (Platform::Animator* animator = anim.Get()) animator->SetBool(name, value);
}

void Enemy::Update()
{
    Platform::Transform& self = transform();
    if (curWaypointIndex >= 0 && curWaypointIndex < static_cast<int>(waypoints.size())) {
        if (Platform::Transform* waypoint = waypoints[static_cast<std::size_t>(curWaypointIndex)].Get()) {
            const glm::vec3 goal = waypoint->position();
            const glm::vec3 here = self.position();
            const glm::vec3 toGoal = goal - here;
            const float step = Speed * Platform::Time::deltaTime();
            const float left = glm::length(toGoal);
            // Landing on the goal when it is within one step prevents overshooting: at speed 3 a
            // 0.1-second frame covers 0.3, so 0.2 left ends on the goal. It also avoids dividing
            // by a distance of 0.
            self.SetPosition(left <= step ? goal : here + toGoal / left * step);
            if (!EnemyTarget) self.LookAt(goal);
            if (glm::distance(self.position(), goal) < WaypointReach) ++curWaypointIndex;
        } else {
            ++curWaypointIndex; // a waypoint removed from the scene is passed
        }
    } else {
        SetBool("Victory", true);
    }

    // Update keeps running for the 5 seconds the corpse remains, so `dying` is needed to start the
    // death only once.
    if (EnemyHp* hp = Enemy_Hp.Get(); hp && hp->EnemyHP <= 0 && !dying) {
        dying = true;
        Speed = 0.0f;
        scene().Destroy(sceneObject(), CorpseLifetime);
        SetBool("Death", true);
    }

    if (Platform::SceneObject* fought = EnemyTarget.Get(); fought && fought->CompareTag("Castle_Destroyed")) {
        SetBool("Attack", false);
        SetBool("RUN", true);
        Speed = previous_Speed;
        // Clearing the target ends this branch and lets the creature turn to its waypoints again.
        EnemyTarget = nullptr;
    }
}

void Enemy::OnTriggerEnter(Platform::Collider& other)
{
    Platform::SceneObject& object = other.sceneObject();
    if (!object.CompareTag("Castle")) return;
    Speed = 0.0f;
    EnemyTarget = &object;
    target = &object.transform();
    const glm::vec3 at = object.transform().position();
    // Aims at the castle at the creature's own height, so it turns without tilting up or down.
    transform().LookAt(glm::vec3(at.x, transform().position().y, at.z));
    SetBool("RUN", false);
    SetBool("Attack", true);
}

bool Enemy::OnAnimationEvent(std::string_view function)
{
    if (function == "Shooting") {
        Shooting();
        return true;
    }
    if (function == "GetDamage") {
        GetDamage();
        return true;
    }
    return false;
}

// Called from the attack clip. The projectile starts unrotated and gets the castle last met as its
// target; a prefab without EnemyBullet is still spawned, but receives none.
void Enemy::Shooting()
{
    if (!bullet || !shootElement) return;
    Platform::SceneObject& shot =
        scene().Instantiate(*bullet, shootElement->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (EnemyBullet* flight = shot.GetComponent<EnemyBullet>()) {
        flight->target = target;
        flight->twr = this;
    }
}

// The blow lands only if the castle still exists when the clip reaches this event and carries a
// CreatureTarget.
void Enemy::GetDamage()
{
    if (Platform::SceneObject* fought = EnemyTarget.Get())
        if (CreatureTarget* hp = fought->GetComponent<CreatureTarget>()) hp->Dmg_2(Creature_Damage);
}

} // namespace Ostrel
