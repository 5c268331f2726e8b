#pragma once

#include "data/signals/DestroyTowerSignal.h"
#include "framework/GameSystem.h"

#include <memory>

namespace Ostrel {

class EnemyComponent;
class TowerComponent;

// Health of the standing towers: enemy weapon hits lower and save it, and a tower at zero health
// is reported for sinking. Towers have no repair.
class TowerHealthSubSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(TowerHealthSubSystem)

public:
    void OnInit() override;

    void TakeDamage(TowerComponent& tower, const EnemyComponent& enemy);

private:
    std::shared_ptr<DestroyTowerSignal> destroyTowerSignal;
};

} // namespace Ostrel
