#include "buildings/TowerBullet.h"

#include "buildings/Tower.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/physics/Collider.h"
#include "world/TurretTarget.h"

#include <glm/glm.hpp>
#include <glm/gtx/quaternion.hpp>

namespace Ostrel {

void TowerBullet::Update()
{
    if (landed) return;
    Platform::Transform& self = transform();
    Platform::Transform* aim = target.Get();
    if (aim) {
        lastTargetPosition = aim->position();
        aimed = true;
        self.LookAt(lastTargetPosition);
    } else if (!aimed) {
        // Fired at something that went before the shot ever moved: it falls where it is.
        Land();
        return;
    }
    const glm::vec3 here = self.position();
    const glm::vec3 toGoal = lastTargetPosition - here;
    const float left = glm::length(toGoal);
    const float step = Speed * Platform::Time::deltaTime();
    self.SetPosition(left <= step ? lastTargetPosition : here + toGoal / left * step);
    if (self.position() != lastTargetPosition) return;
    // A shot that reaches its target hits it even if no trigger reported the touch (a target
    // whose collider the shot's layer does not see), rather than riding on it forever.
    if (aim) {
        Hit(*aim);
    } else {
        Land();
    }
}

void TowerBullet::OnTriggerEnter(Platform::Collider& other)
{
    if (landed) return;
    Platform::Transform* aim = target.Get();
    if (aim && &other.transform() == aim) Hit(*aim);
}

void TowerBullet::Hit(Platform::Transform& aim)
{
    landed = true;
    const int amount = twr ? twr->dmg : damage;
    if (TurretTarget* hp = aim.sceneObject().GetComponent<TurretTarget>()) hp->Dmg(amount);
    scene().Destroy(sceneObject(), i);
    Impact(aim.position(), &aim.sceneObject());
}

void TowerBullet::Land()
{
    landed = true;
    scene().Destroy(sceneObject(), i);
    Impact(transform().position(), nullptr);
}

void TowerBullet::Impact(glm::vec3 at, Platform::SceneObject* parent)
{
    if (!impactParticle) return;
    const glm::quat turn = glm::dot(impactNormal, impactNormal) < 1e-12f
                               ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                               : glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(impactNormal));
    Platform::SceneObject& effect = scene().Instantiate(*impactParticle, at, turn);
    if (parent) effect.transform().SetParent(&parent->transform(), true);
    scene().Destroy(effect, ImpactLifetime);
}

} // namespace Ostrel
