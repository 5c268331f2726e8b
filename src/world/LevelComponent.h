#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/reflect/TypeInfo.h"
#include "world/FenceComponent.h"
#include "world/LockZoneComponent.h"
#include "world/ResourceComponent.h"
#include "world/TowerComponent.h"

#include <vector>

namespace Ostrel {

// The level's layout as the saved record sees it. Every map of the saved Level is keyed by the
// position of an object in one of these arrays, so their order is part of the save format: append
// new objects at the end, never reorder or remove.
class LevelComponent : public Platform::Component {
    OSTREL_TYPE(LevelComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("levelStonesEnemies", levelStonesEnemies);
        v("levelWoodsEnemies", levelWoodsEnemies);
        v("levelStonesNeutral", levelStonesNeutral);
        v("levelWoodsNeutral", levelWoodsNeutral);
        v("levelTowers", levelTowers);
        v("levelFences", levelFences);
        v("levelZones", levelZones);
    }

    // Nodes that may wake up as enemies at night.
    std::vector<Platform::Ref<ResourceComponent>> levelStonesEnemies;
    std::vector<Platform::Ref<ResourceComponent>> levelWoodsEnemies;
    // Nodes that never do.
    std::vector<Platform::Ref<ResourceComponent>> levelStonesNeutral;
    std::vector<Platform::Ref<ResourceComponent>> levelWoodsNeutral;
    std::vector<Platform::Ref<TowerComponent>> levelTowers;
    std::vector<Platform::Ref<FenceComponent>> levelFences;
    std::vector<Platform::Ref<LockZoneComponent>> levelZones; // a zone's id is its index here
};

} // namespace Ostrel
