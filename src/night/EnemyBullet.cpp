/*
 * Flies a shot to its target and ends it once. With a live target the hit comes from
 * OnTriggerEnter, which ignores other colliders; Update ends the shot only when the target has
 * gone. Both set spent before Impact and return early once it is set, so damage and effect come
 * one time.
 */
#include "night/EnemyBullet.h"

#include "night/Enemy.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/physics/Collider.h"
#include "world/CreatureTarget.h"

#include <glm/glm.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Ostrel {

void EnemyBullet::Update()
{
    if (spent) return;
    Platform::Transform& self = transform();
    if (Platform::Transform* aim = target.Get()) {
        lastTargetPosition = aim->position();
        aimed = true;
        self.LookAt(lastTargetPosition);
    }
    if (!aimed) return;
    const glm::vec3 here = self.position();
    const glm::vec3 toGoal = lastTargetPosition - here;
    const float left = glm::length(toGoal);
    const float step = Speed * Platform::Time::deltaTime();
    // The last step lands exactly on the goal, which the equality test below needs. It also keeps
    // a distance of zero from being divided by.
    self.SetPosition(left <= step ? lastTargetPosition : here + toGoal / left * step);
    if (!target && self.position() == lastTargetPosition) {
        // The target went while the shot flew: it lands where the target was.
        spent = true;
        scene().Destroy(sceneObject(), i);
        Impact(nullptr);
    }
}

void EnemyBullet::OnTriggerEnter(Platform::Collider& other)
{
    if (spent) return;
    Platform::Transform* aim = target.Get();
    if (!aim || &other.transform() != aim) return;
    spent = true;
    // Damage is read from the shooter at impact; if the shooter has gone, the effect still plays
    // but nothing is hurt.
    if (Enemy* shooter = twr.Get())
        if (CreatureTarget* hp = aim->sceneObject().GetComponent<CreatureTarget>()) hp->Dmg_2(shooter->Creature_Damage);
    scene().Destroy(sceneObject(), i);
    Impact(&aim->sceneObject());
}

Platform::SceneObject* EnemyBullet::Impact(Platform::SceneObject* parent)
{
    if (!impactParticle) return nullptr;
    const glm::quat turn = glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(impactNormal));
    Platform::SceneObject& effect = scene().Instantiate(*impactParticle, transform().position(), turn);
    if (parent) effect.transform().SetParent(&parent->transform(), true);
    scene().Destroy(effect, ImpactLifetime);
    return &effect;
}

} // namespace Ostrel
