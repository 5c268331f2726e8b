#pragma once

#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <vector>

namespace Ostrel {

// Spots of the level where trees and rocks grow back. Each spot shows a seedling; every respawn
// period a new node grows at each spot whose last one has been used up and removed. Grown nodes
// are ordinary nodes that the saved level does not track, so a restart starts every spot empty
// and grows them all on the first frame.
class ReusableResourceSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(ReusableResourceSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("timeToRespawn", timeToRespawn);
        v("wood", wood);
        v("stone", stone);
        v("woodSeed", woodSeed);
        v("stoneSeed", stoneSeed);
        v("woodSpawnPoints", woodSpawnPoints);
        v("stoneSpawnPoints", stoneSpawnPoints);
    }

    float timeToRespawn = 20.0f; // the period as authored; from OnInit on, the countdown
    float origTime = 0.0f;
    Platform::Ref<Platform::SceneObject> wood;  // node templates
    Platform::Ref<Platform::SceneObject> stone;
    Platform::Ref<Platform::SceneObject> woodSeed; // seedling templates
    Platform::Ref<Platform::SceneObject> stoneSeed;
    std::vector<Platform::Ref<Platform::Transform>> woodSpawnPoints;
    std::vector<Platform::Ref<Platform::Transform>> stoneSpawnPoints;
    std::vector<Platform::Ref<Platform::SceneObject>> currentWoods; // one slot per spot
    std::vector<Platform::Ref<Platform::SceneObject>> currentStones;

    void OnInit() override;
    void OnUpdate() override;
    void ActivateGainEffect(Platform::Transform& res);

private:
    void Respawn(const std::vector<Platform::Ref<Platform::Transform>>& spots,
                 std::vector<Platform::Ref<Platform::SceneObject>>& current, const Platform::Ref<Platform::SceneObject>& node);
};

} // namespace Ostrel
