/*
 * Builds one richly filled player record for tests that save, load or compare records. Each call
 * returns a fresh record owned by the caller, so a test may change its copy freely.
 */
#pragma once

#include "data/records/PlayerData.h"

#include <memory>

namespace Ostrel::Testing {

// A record with every field set to a value that differs from its default.
inline std::unique_ptr<PlayerData> FullRecord()
{
    auto record = std::make_unique<PlayerData>();
    PlayerData& r = *record;
    r.playerSpeed = 5.5f;
    // A field lost in saving would come back as its default, here 100, so 150 makes the loss
    // visible.
    r.playerMaxHealth = 150.0f;
    r.healthRegeneration = 12.0f;
    r.playerTurnSpeed = 11.0f;
    r.timesOfDay = 0.3f;
    r.day = 4;
    r.towerCount = 2;
    r.fenceCount = 3;
    r.tutor = true;
    r.tutorState = 2;
    r.tutorReq = 7;
    r.timeSpeed = 1.0f;
    r.spawnDays = std::vector<int>{4};
    r.axe = PlayerWeapon{2.0f, 0};
    r.pick = PlayerWeapon{3.0f, 1};
    r.sword = PlayerWeapon{10.5f, 2};
    r.armor = PlayerArmor{25.0f, 1};
    r.woods = PlayerResource{17.0f};
    r.stones = PlayerResource{8.0f};
    r.gold = PlayerResource{2.5f};
    Level level;
    level.stonesResourcesEnemies[0] = LevelResource{true, true, {1.0f, 0.0f, -2.5f}};
    level.woodsResourcesEnemies[1] = LevelResource{false, true, {-10.0f, -2.0f, 35.0f}};
    level.stonesResources[2] = LevelResource{true, false, {3.0f, 0.5f, 4.0f}};
    level.woodsResources[0] = LevelResource{false, false, {0.25f, 0.0f, 0.75f}};
    level.stoneEnemies[0] = LevelEnemy{{1.0f, 0.0f, -2.5f}};
    level.woodEnemies[1] = LevelEnemy{{-9.5f, -2.0f, 34.0f}};
    level.fencesDictionary[0] = LevelFence{480.0f, 12, 14, true, true, true};
    // The two lists below are assigned through a dereference without being created first, because
    // a new LevelTower already has them.
    LevelTower tower;
    tower.currentHealth = 300.0f;
    *tower.currentResources = {3, 0};
    *tower.sendedResources = {3, 1};
    tower.currentBuildPartIndex = 2;
    tower.builded = false;
    tower.available = true;
    level.towersDictionary[0] = tower;
    // Deliberately not in ascending order, so a reader that sorted the zones would be noticed.
    level.unlockedZones = {1, 0};
    // Assigned last, once the level is completely filled.
    r.level = level;
    return record;
}

} // namespace Ostrel::Testing
