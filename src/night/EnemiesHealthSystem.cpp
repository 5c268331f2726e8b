/*
 * Follows an enemy from its creation to its last remains. The creation signal leads to AddBot,
 * which hooks the enemy's damage event; from there TakeDamage lowers the health and refreshes the
 * bar, and at zero EnemyDeath removes the enemy from the records, hands out the loot and breaks up
 * the body. Each loose part then gets its own TimeToScale routine, which runs on this system
 * because the enemy does not last long enough.
 */
#include "night/EnemiesHealthSystem.h"

#include "data/SoundCues.h"
#include "data/records/PlayerData.h"
#include "data/signals/SignalRegistry.h"
#include "framework/Bootstrap.h"
#include "night/EnemyAnimationEventController.h"
#include "platform/audio/Audio.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/loop/RoutineScheduler.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenManager.h"
#include "world/EnemyComponent.h"

namespace Ostrel {

void EnemiesHealthSystem::OnInit()
{
    remainsLayerIndex = scene().settings().LayerIndex(remainsLayer);
    // Checked at start, so that a misspelt layer name stops the game here and not at the first
    // death, when the index is used.
    if (remainsLayerIndex < 0)
        throw Platform::DataError(Path() + ".remainsLayer: \"" + remainsLayer + "\" is not a layer of the project");
    createEnemySignal = SignalRegistry::Get<CreateEnemySignal>();
    createEnemySignal->Subscribe<&EnemiesHealthSystem::AddBot>(*this, 0);
    extractResourceSignal = SignalRegistry::Get<ExtractResourceSignal>();
}

void EnemiesHealthSystem::OnDestroy()
{
    if (createEnemySignal) createEnemySignal->Unsubscribe<&EnemiesHealthSystem::AddBot>(*this);
}

void EnemiesHealthSystem::AddBot(EnemyComponent& enemy)
{
    // The handler sits in the enemy's event, so it holds a Ref and does nothing if the system has
    // gone first.
    Platform::Ref<EnemiesHealthSystem> self(this);
    enemy.OnTakeDamageEvent.Add(
        [self](EnemyComponent& hit, EDamageType type, float damage) {
            if (self) self->TakeDamage(hit, type, damage);
        },
        this);
}

void EnemiesHealthSystem::TakeDamage(EnemyComponent& enemy, EDamageType damageType, float damage)
{
    // One on its way back to a node is out of the fight: hitting it must not pay its loot on top
    // of the node it becomes.
    if (enemy.converting || enemy.IsDestroyRequested()) return;
    switch (damageType) {
    case EDamageType::towerDamage: enemy.currentHealth -= damage; break;
    case EDamageType::playerDamage:
        // A player's hit takes the strength of the saved sword and ignores the `damage` argument.
        // Without a sword no health is lost, though the bar still appears.
        if (player->sword) enemy.currentHealth -= player->sword->damage;
        break;
    }
    RefreshHealthBar(enemy);
    if (enemy.currentHealth <= 0.0f) EnemyDeath(enemy);
}

// 30 health out of 40 fills 0.75 of the bar; a maximum of 0 gives an empty bar instead of a
// division by zero.
void EnemiesHealthSystem::RefreshHealthBar(EnemyComponent& enemy)
{
    if (Platform::SceneObject* bar = enemy.healthBar.Get()) bar->SetActive(true);
    if (Platform::Image* fill = enemy.healthFill.Get())
        fill->fillAmount = enemy.maxHealth != 0.0f ? enemy.currentHealth / enemy.maxHealth : 0.0f;
}

void EnemiesHealthSystem::EnemyDeath(EnemyComponent& enemy)
{
    // An enemy already handed over for destruction must not be counted or pay its loot a second
    // time.
    if (enemy.IsDestroyRequested()) return;
    ++deaths;
    services().Get<Platform::Audio>().PlayEffect(SoundCues::enemyDeath);
    RefreshData(enemy);
    extractResourceSignal->Dispatch(enemy.resourceCount, enemy.resType, enemy.transform().position());

    if (Platform::Animator* animator = enemy.animator.Get()) animator->SetEnabled(false);
    if (Platform::CapsuleCollider* body = enemy.enemyCollider.Get()) body->SetEnabled(false);
    if (Platform::SceneObject* shadow = enemy.shadow.Get()) shadow->SetActive(false);
    // A swing cut short by death must not leave the weapon live, and the body walks no further.
    for (EnemyAnimationEventController* weapon :
         enemy.sceneObject().GetComponentsInChildren<EnemyAnimationEventController>(true))
        weapon->EndAttack();
    if (Platform::NavMeshAgent* agent = enemy.navAgent.Get()) {
        agent->Stop();
        agent->SetEnabled(false);
    }

    for (const auto& ref : enemy.bones) {
        Platform::Transform* part = ref.Get();
        if (!part) continue;
        // Detached before the body is destroyed, so the part outlives its former parent and stays
        // where it was in the world.
        part->SetParent(nullptr, true);
        Platform::SceneObject& object = part->sceneObject();
        object.SetLayer(remainsLayerIndex);
        object.AddComponent<Platform::Rigidbody>();
        auto& capsule = object.AddComponent<Platform::CapsuleCollider>();
        capsule.radius = PartRadius;
        // A height of twice the radius leaves no straight middle section, so the part collides as
        // a ball 0.4 across.
        capsule.height = 2.0f * PartRadius;
        Platform::StartRoutine(*this, TimeToScale(Platform::Ref<Platform::Transform>(*part)));
    }
    if (Platform::SceneObject* bar = enemy.healthBar.Get()) bar->SetActive(false);

    // The body object stays for 6 seconds, while the enemy component is given up without a delay.
    // The parts run on their own time: 2 seconds of rest and 5 of shrinking.
    scene().Destroy(enemy.sceneObject(), BodyLifetime);
    scene().Destroy(enemy);
}

// The id leaves both the saved level and the running game's set, which must stay in step. Enemies
// of other resource types change neither, and the save is made in every case.
void EnemiesHealthSystem::RefreshData(EnemyComponent& enemy)
{
    if (player->level) {
        Level& level = *player->level;
        if (enemy.resType == EResources::stone) {
            level.stoneEnemies.erase(enemy.id);
            game->stoneEnemies.erase(enemy.id);
        } else if (enemy.resType == EResources::wood) {
            level.woodEnemies.erase(enemy.id);
            game->woodEnemies.erase(enemy.id);
        }
    }
    Bootstrap::SaveGame();
}

Platform::Routine EnemiesHealthSystem::TimeToScale(Platform::Ref<Platform::Transform> part)
{
    co_await Platform::WaitForSeconds{PartRestTime};
    // The part may have been destroyed during the wait. The tween's end is 5 seconds later still,
    // so its callback checks a Ref of its own.
    if (!part) co_return;
    Platform::Ref<Platform::SceneObject> object(part->sceneObject());
    auto& tweens = scene().Module<Platform::TweenManager>();
    Platform::Scene* owner = &scene();
    tweens.Scale(*part, 0.0f, PartShrinkTime).OnComplete([object, owner] {
        if (object) owner->Destroy(*object);
    });
}

} // namespace Ostrel
