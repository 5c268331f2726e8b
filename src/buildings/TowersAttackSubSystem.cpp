/*
 * Runs tower combat in two passes per update: a timed search that gives idle towers a target, then
 * a loop over the towers that aims and fires. The target lives in each tower's attackTarget, which
 * CheckEnemies sets and clears and the firing loop only reads. Shoot creates the projectile, and
 * FlyBullet moves it with a tween whose completion deals the damage. OnInit must run first,
 * because the search uses the layer mask it builds.
 */
#include "buildings/TowersAttackSubSystem.h"

#include "platform/audio/Audio.h"
#include "platform/core/ServiceRegistry.h"
#include "data/SoundCues.h"
#include "data/records/GameData.h"
#include "buildings/TowerBulletComponent.h"
#include "platform/core/Errors.h"
#include "platform/core/Scene.h"
#include "platform/loop/Clock.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/TweenManager.h"
#include "world/EnemyComponent.h"
#include "world/TowerComponent.h"

namespace Ostrel {

namespace {

// Zero health counts as dead, and so does an enemy already marked for destruction though its
// object still exists.
bool Alive(const EnemyComponent* enemy) { return enemy && enemy->currentHealth > 0.0f && !enemy->IsDestroyRequested(); }

} // namespace

void TowersAttackSubSystem::OnInit()
{
    enemyMask = 0;
    for (std::size_t i = 0; i < enemyLayer.size(); ++i) {
        const int layer = scene().settings().LayerIndex(enemyLayer[i]);
        if (layer < 0)
            throw Platform::DataError(Path() + ".enemyLayer[" + std::to_string(i) + "]: \"" + enemyLayer[i] +
                                      "\" is not a layer of the project");
        // One bit per layer: layers 3 and 5 give 8 + 32 = 40.
        enemyMask |= 1u << static_cast<unsigned>(layer);
    }
    if (enemyLayer.empty()) throw Platform::DataError(Path() + ".enemyLayer is empty: towers would never find an enemy");
}

void TowersAttackSubSystem::OnUpdate()
{
    if (game->levelTowers.empty()) return;
    const float dt = Platform::Time::deltaTime();
    timeToCheck -= dt;
    if (timeToCheck <= 0.0f) {
        timeToCheck = SearchInterval;
        for (const auto& ref : game->levelTowers)
            if (TowerComponent* tower = ref.Get()) CheckEnemies(*tower);
    }
    for (const auto& ref : game->levelTowers) {
        TowerComponent* tower = ref.Get();
        if (!tower || !tower->builded || !tower->attackTarget) continue;
        EnemyComponent& enemy = *tower->attackTarget;
        if (Platform::Transform* muzzle = tower->muzzle.Get()) muzzle->LookAt(enemy.transform().position());
        // timeToAttack counts in shots, not seconds: from 1.0 with an attackSpeed of 2 it reaches
        // zero after 0.5 s. It runs only while there is a target.
        tower->timeToAttack -= dt * tower->attackSpeed;
        if (tower->timeToAttack <= 0.0f) {
            tower->timeToAttack = 1.0f;
            if (tower->attackTarget) Shoot(*tower, *tower->attackTarget);
        }
    }
}

void TowersAttackSubSystem::CheckEnemies(TowerComponent& tower)
{
    // A target that has fallen is let go, so the tower turns to the living.
    if (tower.attackTarget && !Alive(tower.attackTarget.Get())) tower.attackTarget = nullptr;
    // The radius matters only when searching; a living target is kept without measuring its
    // distance again.
    if (tower.attackTarget) return;
    scene().Module<Platform::PhysicsWorld>().OverlapSphere(tower.transform().position(), tower.radius, found, enemyMask,
                                                            Platform::QueryTriggerInteraction::Collide);
    // The first living enemy among the colliders: debris, weapons and the dead on the enemy layers
    // do not hold the tower's eye.
    for (const auto& collider : found) {
        if (!collider) continue;
        // The collider may sit on a child of the enemy, so the component is looked up through the
        // parents.
        auto* enemy = collider->sceneObject().GetComponentInParent<EnemyComponent>();
        if (!Alive(enemy)) continue;
        tower.attackTarget = enemy;
        return;
    }
}

void TowersAttackSubSystem::Shoot(TowerComponent& tower, EnemyComponent& enemy)
{
    if (!bullet) throw Platform::DataError(Path() + ".bullet is not set: towers have no shot to fire");
    const glm::vec3 from = tower.bulletStartPos ? tower.bulletStartPos->position() : tower.transform().position();
    Platform::SceneObject& shot = scene().Instantiate(*bullet, from, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    services().Get<Platform::Audio>().PlayEffect(SoundCues::towerShot);
    shot.SetActive(true);
    if (auto* marker = shot.GetComponent<TowerBulletComponent>()) marker->tower = &tower;
    FlyBullet(shot.transform(), enemy, tower);
}

void TowersAttackSubSystem::FlyBullet(Platform::Transform& shot, EnemyComponent& enemy, TowerComponent& tower)
{
    auto& tweens = scene().Module<Platform::TweenManager>();
    const glm::vec3 aim = enemy.attackTarget ? enemy.attackTarget->position() : enemy.transform().position();
    Platform::Ref<Platform::Transform> shotRef(&shot);
    Platform::Ref<EnemyComponent> enemyRef(&enemy);
    // Damage is copied at launch, so a shot in the air still counts if the tower is gone when it
    // lands.
    const float damage = tower.damage;
    ++shotsInFlight;
    // The aim point is fixed at launch, and the enemy takes the damage on arrival wherever it has
    // moved; a shot that is gone by then deals none.
    tweens.Move(shot, aim, ShotTime).OnComplete([this, shotRef, enemyRef, damage, &tweens] {
        --shotsInFlight;
        if (!shotRef) return;
        tweens.KillTweensOf(*shotRef);
        if (enemyRef) enemyRef->TakeTowerDamage(damage);
        scene().Destroy(shotRef->sceneObject());
    });
}

} // namespace Ostrel
