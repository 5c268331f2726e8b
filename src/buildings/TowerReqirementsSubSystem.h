#pragma once

#include "data/enums/EResources.h"
#include "framework/GameSystem.h"

namespace Ostrel {

class TowerComponent;

// The labels of each tower site: one per kind of resource the tower costs, showing what is still
// missing, with a pulse when a piece of that kind lands.
class TowerReqirementsSubSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(TowerReqirementsSubSystem)

public:
    void OnInit() override;

    void InitTowerRequirements(TowerComponent& tower);
    void RefreshText(TowerComponent& tower);
    void RefreshText(TowerComponent& tower, EResources resType);
};

} // namespace Ostrel
