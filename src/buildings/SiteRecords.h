#pragma once

namespace Ostrel {

class PlayerData;
class FenceComponent;
class TowerComponent;
struct LevelFence;
struct LevelTower;

// The saved entry of a fence or tower site, found by the site's id. A site the record lacks is a
// fault of the scene or of the loading order, reported with the site's path.
class SiteRecords {
public:
    static LevelFence& Of(PlayerData* player, const FenceComponent& fence);
    static LevelTower& Of(PlayerData* player, const TowerComponent& tower);
};

} // namespace Ostrel
