/*
 * Keeps the character's health and runs the cycle of hurt, regeneration, death and respawn. The
 * trigger component's event leads to TakeDamage, which lowers health, restarts the regeneration
 * delay and calls PlayerDeath at zero. PlayerDeath switches the body off and starts TimeToRespawn,
 * a routine that waits and then reverses those steps. OnUpdate handles the delay and the regrowth,
 * and RefreshHealtBar redraws the bar after health changes. deadState guards against a second
 * death while the first is being played out.
 */
#include "player/PlayerHealthSystem.h"

#include "platform/audio/Audio.h"
#include "platform/core/ServiceRegistry.h"
#include "data/SoundCues.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Clock.h"
#include "platform/loop/Engine.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/run/StateDumpSection.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "player/HealthText.h"
#include "world/EnemyComponent.h"
#include "world/PlayerComponent.h"
#include "world/PlayerTriggerListenerComponent.h"

#include <glm/gtc/quaternion.hpp>

namespace Ostrel {

namespace {

constexpr float DeathEffectLifetime = 3.0f;

// Climbs to the topmost ancestor, because the touching volume may sit deep in an enemy's hierarchy
// while TakeDamage looks for EnemyComponent on the root.
Platform::SceneObject& RootOf(Platform::Transform& transform)
{
    Platform::Transform* top = &transform;
    while (Platform::Transform* parent = top->parent()) top = parent;
    return top->sceneObject();
}

} // namespace

void PlayerHealthSystem::OnInit()
{
    // Checked once here, since later methods dereference the player and its component directly.
    if (!game || !game->playerTriggerComponent || !game->player || !game->playerComponent)
        throw Platform::EngineError(Path() + ": the game data has no player to look after");
    game->playerTriggerComponent->OnEnemyWeaponEnterEvent.Add([this](Platform::Transform& other) { TakeDamage(other); },
                                                              this);
    playerDeathSignal = SignalRegistry::Get<PlayerDeathSignal>();
    currentHealth = player->playerMaxHealth;

    // Merged into the run's own "player" part (its position).
    const Platform::Ref<PlayerHealthSystem> self(this);
    // The dump callback may be called after this system is gone, so it holds a Ref and returns an
    // empty object then.
    healthDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "player", [self]() -> nlohmann::ordered_json {
        if (!self) return nlohmann::ordered_json::object();
        return {{"health", self->currentHealth}, {"maxHealth", self->player->playerMaxHealth}, {"dead", self->deadState}};
    });
}

void PlayerHealthSystem::TakeDamage(Platform::Transform& other)
{
    const EnemyComponent* enemy = RootOf(other).GetComponent<EnemyComponent>();
    if (!enemy) return;
    regeneration = false;
    currentHealth -= enemy->attackDamage;
    // Each hit restarts the full 3 s: one at 0 s and another at 2 s put off regrowth until 5 s.
    timeToActivateRegeneration = RegenerationDelay;
    PlayerComponent& character = *game->playerComponent;
    if (character.health) character.health->SetActive(true);
    RefreshHealtBar();
    if (currentHealth > 0.0f) services().Get<Platform::Audio>().PlayEffect(SoundCues::characterHurt);
    // Further hits while dead still lower health but cannot start a second respawn routine.
    if (currentHealth <= 0.0f && !deadState) PlayerDeath();
}

void PlayerHealthSystem::RefreshHealtBar()
{
    PlayerComponent& character = *game->playerComponent;
    // The fill is a fraction, so 73 of 100 gives 0.73.
    if (character.healthBar) character.healthBar->fillAmount = currentHealth / player->playerMaxHealth;
    if (character.healthText) character.healthText->SetText(HealthText::Format(currentHealth, player->playerMaxHealth));
}

void PlayerHealthSystem::OnUpdate()
{
    if (!regeneration) {
        timeToActivateRegeneration -= Platform::Time::deltaTime();
        if (timeToActivateRegeneration > 0.0f) return;
        regeneration = true;
    }
    if (currentHealth < player->playerMaxHealth) {
        currentHealth += Platform::Time::deltaTime() * player->healthRegeneration;
        RefreshHealtBar();
    } else {
        // The timer is already at or below zero here, so later updates pass the delay at once and
        // end in this branch again until a hit resets it.
        regeneration = false;
        if (game->playerComponent && game->playerComponent->health) game->playerComponent->health->SetActive(false);
    }
}

void PlayerHealthSystem::SetCharacterCollider(bool enabled)
{
    if (auto* collider = game->player->sceneObject().GetComponent<Platform::CapsuleCollider>()) collider->SetEnabled(enabled);
}

void PlayerHealthSystem::PlayerDeath()
{
    services().Get<Platform::Analytics>().DesignEvent("Player Death", 0.0f);
    PlayerComponent& character = *game->playerComponent;
    Platform::Transform& body = *game->player;
    if (character.deathEffect) {
        Platform::SceneObject& effect =
            scene().Instantiate(*character.deathEffect, body.position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        scene().Destroy(effect, DeathEffectLifetime);
    }
    playerDeathSignal->Dispatch();
    deadState = true;
    if (game->joystick) game->joystick->SetEnabled(false);
    // Detached before the body goes, so the camera target does not jump with it when TimeToRespawn
    // moves it to the origin.
    if (character.cameraTarget) character.cameraTarget->SetParent(nullptr, true);
    // The collider goes off below, and a collider switched off leaves its zones without an exit:
    // leave them now, so building sites stop taking pieces and the exchanges and the forge close.
    if (game->playerTriggerComponent) game->playerTriggerComponent->LeaveAllZones();
    body.sceneObject().SetActive(false);
    SetCharacterCollider(false);
    // Started on this system rather than on the body, which has just been switched off.
    Platform::StartRoutine(*this, TimeToRespawn());
}

Platform::Routine PlayerHealthSystem::TimeToRespawn()
{
    co_await Platform::WaitForSeconds{RespawnDelay};
    // The player may have been destroyed during the wait, so the references are tested again
    // before use.
    if (!game->player || !game->playerComponent) co_return;
    // Refilled before deadState is cleared; otherwise the next hit would find health at or below
    // zero and count as another death.
    currentHealth = player->playerMaxHealth;
    RefreshHealtBar();
    Platform::Transform& body = *game->player;
    body.SetPosition(glm::vec3(0.0f));
    // Clears the speed held at death, so the character does not slide away from the origin.
    if (auto* rigidbody = body.sceneObject().GetComponent<Platform::Rigidbody>()) rigidbody->SetVelocity(glm::vec3(0.0f));
    deadState = false;
    if (game->joystick) game->joystick->SetEnabled(true);
    body.sceneObject().SetActive(true);

    if (Platform::Transform* cameraTarget = game->playerComponent->cameraTarget.Get()) {
        auto& tweens = scene().Module<Platform::TweenManager>();
        const Platform::Ref<Platform::Transform> target(cameraTarget);
        const Platform::Ref<Platform::Transform> character(&body);
        // The camera returns in two legs: 2 s to the world origin while unparented, then, once
        // attached to the character again, 1 s to 2.5 units above it in local space.
        tweens.Move(*cameraTarget, glm::vec3(0.0f), CameraReturnTime).OnComplete([target, character, &tweens] {
            if (!target || !character) return;
            target->SetParent(character.Get(), true);
            tweens.LocalMove(*target, glm::vec3(0.0f, CameraHeight, 0.0f), CameraSettleTime);
        });
    }
    // Switched on only after the body stands at the origin and is active, undoing the last step of
    // PlayerDeath.
    SetCharacterCollider(true);
    // Enemies slain during the wait are gone from the scene but may still be listed.
    for (const auto& enemy : game->enemiesAI) {
        EnemyComponent* bot = enemy.Get();
        if (!bot || bot->IsDestroyRequested() || !bot->animator) continue;
        bot->animator->SetBool("IsMoving", true);
    }
}

} // namespace Ostrel
