#pragma once

#include "data/records/LevelEnemy.h"
#include "data/records/LevelFence.h"
#include "data/records/LevelResource.h"
#include "data/records/LevelTower.h"
#include "data/records/RecordArchive.h"

#include <map>
#include <vector>

namespace Ostrel {

// The saved state of the level. Every map is keyed by the index of the scene object in the matching
// array of the level's LevelComponent, so those arrays must keep their order between releases.
struct Level {
    OSTREL_RECORD(Level)

    template <class V>
    void Fields(V& v)
    {
        v("stonesResourcesEnemies", stonesResourcesEnemies);
        v("woodsResourcesEnemies", woodsResourcesEnemies);
        v("stonesResources", stonesResources);
        v("woodsResources", woodsResources);
        v("stoneEnemies", stoneEnemies);
        v("woodEnemies", woodEnemies);
        v("fencesDictionary", fencesDictionary);
        v("towersDictionary", towersDictionary);
        v("unlockedZones", unlockedZones);
    }

    std::map<int, LevelResource> stonesResourcesEnemies; // key: index into levelStonesEnemies
    std::map<int, LevelResource> woodsResourcesEnemies;  // key: index into levelWoodsEnemies
    std::map<int, LevelResource> stonesResources;        // key: index into levelStonesNeutral
    std::map<int, LevelResource> woodsResources;         // key: index into levelWoodsNeutral
    std::map<int, LevelEnemy> stoneEnemies;              // key: the node the enemy came from
    std::map<int, LevelEnemy> woodEnemies;
    std::map<int, LevelFence> fencesDictionary;          // key: index into levelFences
    std::map<int, LevelTower> towersDictionary;          // key: index into levelTowers
    std::vector<int> unlockedZones;                      // zone ids in unlock order

    bool operator==(const Level&) const = default;
};

} // namespace Ostrel

CEREAL_CLASS_VERSION(Ostrel::Level, 1)
