/*
 * Fills a player record with fixed, computed values, so that each run of the benchmarks saves,
 * encodes and decodes the same content. The level is built as a local object and moved into the
 * record at the end, replacing any level already there.
 */
#pragma once

#include "data/records/PlayerData.h"

namespace Ostrel::Bench {

// A record shaped like a full level late in a game: 300 resource nodes, 40 enemies of a running
// night, 20 fences, 10 towers, 8 unlocked zones, all equipment.
inline void FillLevelRecord(PlayerData& record)
{
    record.playerSpeed = 5.0f;
    record.timesOfDay = 0.63f;
    record.day = 12;
    record.towerCount = 10;
    record.fenceCount = 20;
    record.timeSpeed = 1.0f;
    record.spawnDays = std::vector<int>{12};
    record.axe = PlayerWeapon{3.0f, 1};
    record.pick = PlayerWeapon{3.0f, 1};
    record.sword = PlayerWeapon{25.0f, 1};
    record.armor = PlayerArmor{100.0f, 1};
    record.woods = PlayerResource{37.0f};
    record.stones = PlayerResource{21.0f};
    record.gold = PlayerResource{14.0f};
    Level level;
    // The callers' offsets number the nodes 0 to 299 across the four dictionaries, so no two share
    // a place on the 40-column grid. Number 255 is inactive (divisible by 3) and stands at x = 15
    // * 2 - 40 = -10, z = 6 * 2.5 = 15.
    const auto node = [](int i, bool enemy) {
        return LevelResource{i % 3 != 0, enemy, {static_cast<float>(i % 40) * 2.0f - 40.0f, 0.0f, static_cast<float>(i / 40) * 2.5f}};
    };
    for (int i = 0; i < 60; ++i) level.stonesResourcesEnemies[i] = node(i, true);
    for (int i = 0; i < 60; ++i) level.woodsResourcesEnemies[i] = node(i + 60, true);
    for (int i = 0; i < 90; ++i) level.stonesResources[i] = node(i + 120, false);
    // Keys start again at 0 in each dictionary; key 45 must exist here because GatheringHit flips
    // it.
    for (int i = 0; i < 90; ++i) level.woodsResources[i] = node(i + 210, false);
    // Keys 0, 3, ... 57 leave gaps but stay within the 60 keys of the enemy nodes.
    for (int i = 0; i < 20; ++i) level.stoneEnemies[i * 3] = LevelEnemy{{static_cast<float>(i), 0.0f, -3.0f}};
    for (int i = 0; i < 20; ++i) level.woodEnemies[i * 3] = LevelEnemy{{static_cast<float>(-i), 0.0f, 3.0f}};
    for (int i = 0; i < 20; ++i) level.fencesDictionary[i] = LevelFence{250.0f, 20, 20, true, true, i % 4 == 0};
    for (int i = 0; i < 10; ++i) {
        LevelTower tower;
        tower.currentHealth = 400.0f;
        *tower.currentResources = {30, 20, 5};
        *tower.sendedResources = {30, 20, 5};
        tower.currentBuildPartIndex = 6;
        tower.builded = true;
        tower.available = true;
        level.towersDictionary[i] = tower;
    }
    level.unlockedZones = {0, 1, 2, 3, 4, 5, 6, 7};
    record.level = std::move(level);
}

} // namespace Ostrel::Bench
