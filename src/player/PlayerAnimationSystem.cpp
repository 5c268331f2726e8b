/*
 * Drives the character's animator flags, weapon collider, hand tools and torch from a timed box
 * probe and four signals. OnInit gathers the parts and subscribes, OnUpdate counts down to
 * CheckFrontObjects, and that method starts or ends an attack by comparing the probe's result with
 * attackState. The weapon collider is switched by the attack signal while a swing plays, and the
 * probe also closes it when the box is empty. Animator writes go through SetBool, which tolerates
 * a missing animator.
 */
#include "player/PlayerAnimationSystem.h"

#include "data/signals/SignalRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/loop/Clock.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenManager.h"
#include "world/AttackableComponent.h"

namespace Ostrel {

void PlayerAnimationSystem::OnInit()
{
    playerComponent = scene().FindObjectOfType<PlayerComponent>();
    if (!playerComponent) throw Platform::MissingComponentError("the scene has no active PlayerComponent");
    const PlayerComponent& parts = *playerComponent;
    // With both parts missing the message names checkPoint, as it is tested first.
    if (!parts.checkPoint || !parts.weaponCollider) {
        throw Platform::DataError(parts.Path() + ": " + (parts.checkPoint ? "weaponCollider" : "checkPoint") +
                                  " is not set; the attack cannot work without it");
    }
    // An optional rather than a plain number, so a mask of 0 still counts as finished set-up in
    // OnUpdate.
    attackableMask = parts.AttackableLayerMask();
    animator = game->player->sceneObject().GetComponentInChildren<Platform::Animator>();
    if (!animator) {
        Platform::Log::Warning(game->player->sceneObject().Path() +
                               " has no Animator: the character will not animate and its swings will not hit");
    }

    changePlayerStateSignal = SignalRegistry::Get<PlayerChangeStateSignal>();
    attackAnimationSignal = SignalRegistry::Get<PlayerAttackAnimationSignal>();
    playerDeathSignal = SignalRegistry::Get<PlayerDeathSignal>();
    dayTimeSignal = SignalRegistry::Get<TimeOfDaySignal>();
    // Subscribed only after the checks above, because the collider and day handlers use
    // playerComponent without testing it.
    changePlayerStateSignal->Subscribe<&PlayerAnimationSystem::ChangePlayerState>(*this, 0);
    attackAnimationSignal->Subscribe<&PlayerAnimationSystem::SetPlayerWeaponColliderState>(*this, 0);
    playerDeathSignal->Subscribe<&PlayerAnimationSystem::PlayerDeath>(*this, 0);
    dayTimeSignal->Subscribe<&PlayerAnimationSystem::ChangeDaySignal>(*this, 0);
}

void PlayerAnimationSystem::OnDestroy()
{
    // Set-up may have thrown before the signals were fetched, which leaves these pointers null.
    if (changePlayerStateSignal) changePlayerStateSignal->Unsubscribe<&PlayerAnimationSystem::ChangePlayerState>(*this);
    if (attackAnimationSignal)
        attackAnimationSignal->Unsubscribe<&PlayerAnimationSystem::SetPlayerWeaponColliderState>(*this);
    if (playerDeathSignal) playerDeathSignal->Unsubscribe<&PlayerAnimationSystem::PlayerDeath>(*this);
    if (dayTimeSignal) dayTimeSignal->Unsubscribe<&PlayerAnimationSystem::ChangeDaySignal>(*this);
}

void PlayerAnimationSystem::OnUpdate()
{
    // Set-up failed and said why; probing with half the parts would only repeat it.
    if (!attackableMask) return;
    timeToCheck -= Platform::Time::deltaTime();
    if (timeToCheck > 0.0f) return;
    // Restarts from the full interval and drops any overshoot: with 0.03 s frames the probe comes
    // on the seventh frame, 0.21 s after the last.
    timeToCheck = CheckInterval;
    CheckFrontObjects();
}

void PlayerAnimationSystem::ChangePlayerState(bool isMoving) { SetBool("IsMoving", isMoving); }

void PlayerAnimationSystem::SetPlayerWeaponColliderState(bool state)
{
    if (Platform::BoxCollider* weapon = playerComponent->weaponCollider.Get()) weapon->SetEnabled(state);
}

void PlayerAnimationSystem::PlayerDeath()
{
    SetBool("IsMoving", false);
    SetBool("IsAttack", false);
}

void PlayerAnimationSystem::ChangeDaySignal(bool day)
{
    SetBool("Day", day);
    if (Platform::SceneObject* torch = playerComponent->torchLight.Get()) torch->SetActive(!day);
}

void PlayerAnimationSystem::CheckFrontObjects()
{
    PlayerComponent& parts = *playerComponent;
    const Platform::Transform& box = *parts.checkPoint;
    // The checkPoint transform is the probe box itself: its position, local scale and rotation are
    // passed straight in, so moving or scaling that node changes the reach.
    scene().Module<Platform::PhysicsWorld>().OverlapBox(box.position(), box.localScale(), box.rotation(), found,
                                                        *attackableMask);
    if (!found.empty()) {
        // An attack under way keeps its tool even if a different target comes to the front of the
        // list; the choice is made again only after a probe has found the box empty.
        if (attackState) return;
        Platform::Collider& first = *found.front();
        // Looked up before anything changes, so a node authored without one leaves the character
        // idle (and the log names it) instead of swinging with no tool in hand.
        const AttackableComponent* attackable = first.sceneObject().GetComponentInParent<AttackableComponent>();
        if (!attackable) {
            throw Platform::MissingComponentError(first.sceneObject().Path() +
                                                  " is on an attackable layer but has no AttackableComponent");
        }
        attackState = true;
        SetBool("IsAttack", true);
        if (Platform::SceneObject* tool = ToolFor(attackable->attackType)) {
            // At once rather than by a zero-length tween, and with any put-away still running on it
            // killed, so a late put-away cannot hide the tool just taken out.
            scene().Module<Platform::TweenManager>().KillTweensOf(tool->transform());
            // The put-away tween leaves the tool at scale 0, so activating it alone would show
            // nothing.
            tool->transform().SetLocalScale(glm::vec3(1.0f));
            tool->SetActive(true);
        }
        return;
    }
    // Only the change from attacking to idle runs the steps below; otherwise each empty probe
    // would start new tweens.
    if (!attackState) return;
    attackState = false;
    SetBool("IsAttack", false);
    // Closed here without waiting for the animation's false signal, so damage ends with the attack
    // even if that signal does not arrive.
    if (Platform::BoxCollider* weapon = parts.weaponCollider.Get()) weapon->SetEnabled(false);
    auto& tweens = scene().Module<Platform::TweenManager>();
    // Which tool was taken out is not remembered, so all three are shrunk.
    for (EPlayerTypeAttack type : {EPlayerTypeAttack::axe, EPlayerTypeAttack::pick, EPlayerTypeAttack::sword}) {
        Platform::SceneObject* tool = ToolFor(type);
        if (!tool) continue;
        // The callback runs after the tween, when the tool may already be destroyed, so it holds a
        // Ref and tests it.
        const Platform::Ref<Platform::SceneObject> toolRef(tool);
        tweens.Scale(tool->transform(), 0.0f, PutAwayDuration).OnComplete([toolRef] {
            if (toolRef) toolRef->SetActive(false);
        });
    }
}

void PlayerAnimationSystem::SetBool(const char* name, bool value)
{
    if (Platform::Animator* a = animator.Get()) a->SetBool(name, value);
}

Platform::SceneObject* PlayerAnimationSystem::ToolFor(EPlayerTypeAttack type) const
{
    switch (type) {
    case EPlayerTypeAttack::axe: return playerComponent->axeWeapon.Get();
    case EPlayerTypeAttack::pick: return playerComponent->pickWeapon.Get();
    case EPlayerTypeAttack::sword: return playerComponent->swordWeapon.Get();
    }
    return nullptr;
}

} // namespace Ostrel
