#include "buildings/Tower.h"

#include "buildings/TowerBullet.h"
#include "buildings/TowerHP.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/loop/RoutineScheduler.h"
#include "world/TurretTarget.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace Ostrel {

namespace {

// Turns the up axis onto `normal`; a zero normal leaves the effect upright.
glm::quat UpTo(glm::vec3 normal)
{
    if (glm::dot(normal, normal) < 1e-12f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(normal));
}

bool Gone(const Platform::Transform* aim) { return !aim || aim->sceneObject().CompareTag("Dead"); }

} // namespace

void Tower::Start()
{
    anim_2 = sceneObject().GetComponent<Platform::Animator>();
    if (Platform::Transform* head = LookAtObj.Get()) homeY = head->localEulerAngles().y;
    if (Platform::SceneObject* body = Towerbug.Get()) TowerHp = body->GetComponent<TowerHP>();
}

void Tower::SetBool(std::string_view name, bool value)
{
    if (Platform::Animator* animator = anim_2.Get()) animator->SetBool(name, value);
}

void Tower::Update()
{
    if (fallen) return;
    Aim();
    if (!isShoot) Platform::StartRoutine(*this, AttackCycle());
    if (Catcher && Gone(target.Get())) StopCatcherAttack();
    if (TowerHP* hp = TowerHp.Get(); hp && hp->CastleHp <= 0) Fall();
}

void Tower::Aim()
{
    Platform::Transform* head = LookAtObj.Get();
    if (!head) return;
    // A long frame turns the head all the way, never past its goal.
    const float dt = Platform::Time::deltaTime();
    if (Platform::Transform* aim = target.Get()) {
        glm::vec3 toTarget = aim->position() - head->position();
        toTarget.y = 0.0f;
        // A target straight above or below the head gives no heading: the head keeps its own.
        if (glm::dot(toTarget, toTarget) < 1e-8f) return;
        const glm::quat facing = glm::quatLookAtLH(glm::normalize(toTarget), glm::vec3(0.0f, 1.0f, 0.0f));
        head->SetRotation(glm::slerp(head->rotation(), facing, std::clamp(dt * AimRate, 0.0f, 1.0f)));
    } else {
        // The resting heading is the one the head was placed with on the turret, so a turret set
        // down turned in the scene rests as it was placed.
        const glm::quat rest = Platform::EulerToQuat(glm::vec3(0.0f, homeY, 0.0f));
        head->SetLocalRotation(glm::slerp(head->localRotation(), rest, std::clamp(dt, 0.0f, 1.0f)));
    }
}

Platform::Routine Tower::AttackCycle()
{
    isShoot = true;
    co_await Platform::WaitForSeconds{shootDelay};
    if (Platform::Transform* aim = target.Get()) {
        if (!Catcher) {
            Fire(*aim);
        } else {
            SetBool("Attack", true);
            SetBool("T_pose", false);
        }
    }
    isShoot = false;
}

void Tower::Fire(Platform::Transform& aim)
{
    if (!bullet || !shootElement) return;
    Platform::SceneObject& shot =
        scene().Instantiate(*bullet, shootElement->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (TowerBullet* flight = shot.GetComponent<TowerBullet>()) {
        flight->target = &aim;
        flight->twr = this;
        flight->damage = dmg;
    }
}

void Tower::Fall()
{
    fallen = true;
    const Platform::SceneObject* body = Towerbug.Get();
    const glm::vec3 at = body ? body->transform().position() : transform().position();
    scene().Destroy(sceneObject());
    if (Platform::SceneObject* effect = DestroyParticle.Get()) {
        Platform::SceneObject& made = scene().Instantiate(*effect, at, UpTo(impactNormal_2));
        scene().Destroy(made, DestroyEffectLifetime);
    }
}

bool Tower::OnAnimationEvent(std::string_view function)
{
    if (function != "GetDamage") return false;
    GetDamage();
    return true;
}

void Tower::GetDamage()
{
    if (Platform::Transform* aim = target.Get())
        if (TurretTarget* hp = aim->sceneObject().GetComponent<TurretTarget>()) hp->Dmg(dmg);
}

void Tower::StopCatcherAttack()
{
    target = nullptr;
    SetBool("Attack", false);
    SetBool("T_pose", true);
}

} // namespace Ostrel
