#pragma once

#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel {

class EnemyComponent;
class TowerComponent;

// Built towers defend the base: each finds an enemy within its radius, turns its head toward it
// and fires shots at its own rate; a shot reaches the enemy in a fifth of a second.
class TowersAttackSubSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(TowersAttackSubSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("enemyLayer", enemyLayer);
        v("timeToCheck", timeToCheck);
        v("bullet", bullet);
    }

    std::vector<std::string> enemyLayer; // layer names of enemy colliders
    float timeToCheck = 0.1f;            // until the next target search
    Platform::Ref<Platform::SceneObject> bullet;

    static constexpr float SearchInterval = 0.1f;
    static constexpr float ShotTime = 0.2f;

    void OnInit() override;
    void OnUpdate() override;

    void CheckEnemies(TowerComponent& tower);
    void Shoot(TowerComponent& tower, EnemyComponent& enemy);

    int ShotsInFlight() const { return shotsInFlight; }

private:
    void FlyBullet(Platform::Transform& shot, EnemyComponent& enemy, TowerComponent& tower);

    std::uint32_t enemyMask = 0;
    std::vector<Platform::Ref<Platform::Collider>> found;
    int shotsInFlight = 0;
};

} // namespace Ostrel
