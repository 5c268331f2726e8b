/*
 * Ties the stored level record to the scene's objects when the system starts. OnInit first checks
 * the scene's own arrays, then either builds a fresh record or validates the stored one and
 * appends what it lacks, and only then runs the Load functions. Those use one number as both
 * record key and scene index, so they depend on the checks having passed and on the maps being
 * complete. Along the way they fill the shared game data's lists of nodes, towers, fences and
 * buildings. The state dump sections are installed before loading and read the same level and
 * record whenever a dump is asked for.
 */
#include "level/LevelLoadingSystem.h"

#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"
#include "framework/StartupError.h"
#include "level/LevelMismatchError.h"
#include "level/LevelStateDump.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/run/RunControl.h"
#include "platform/run/StateDump.h"
#include "platform/services/Analytics.h"
#include "world/BuildingComponent.h"
#include "world/LevelComponent.h"

#include <algorithm>
#include <string>

namespace Ostrel {

namespace {

// Later code dereferences these entries without a null test, so an empty slot is turned into an
// error that names the level's path, the array and the index, such as "levelTowers[2] is empty".
template <class T>
void CheckEntries(const std::vector<Platform::Ref<T>>& array, const LevelComponent& level, const char* name)
{
    for (std::size_t k = 0; k < array.size(); ++k)
        if (!array[k]) throw Platform::DataError(level.Path() + "." + name + "[" + std::to_string(k) + "] is empty");
}

// Keys 0..n-1 for some n up to the scene's count: the level's generator only ever appends, so a
// record from an older release lacks only entries at the end (carried forward at load). A key past
// the scene's entries, or a gap, means a record of another layout.
template <class Map>
void CheckKeys(const Map& map, const char* mapName, std::size_t count, const char* arrayName)
{
    // The first pass checks the range alone: with 3 scene entries, keys 0 to 2 pass while 3 or -1
    // throws.
    for (const auto& entry : map) {
        if (entry.first < 0 || static_cast<std::size_t>(entry.first) >= count) {
            throw LevelMismatchError("saved level map \"" + std::string(mapName) + "\" has key " +
                                     std::to_string(entry.first) + ", but the level's " + arrayName + " has " +
                                     std::to_string(count) + " entries");
        }
    }
    // Map keys are unique, so n of them cover 0..n-1 exactly when none of those is absent. Keys
    // {0, 2} against 3 entries pass the range check but fail here at k = 1. An empty map passes
    // both loops.
    for (std::size_t k = 0; k < map.size(); ++k) {
        if (!map.contains(static_cast<int>(k))) {
            throw LevelMismatchError("saved level map \"" + std::string(mapName) + "\" has no key " +
                                     std::to_string(k) + " for entry " + std::to_string(k) + " of the level's " +
                                     arrayName + " (" + std::to_string(count) + " entries)");
        }
    }
}

// Enemies of a saved night are keyed by the node they came from.
template <class Map>
void CheckNodeKeys(const Map& map, const char* mapName, std::size_t count, const char* arrayName)
{
    // Gaps are allowed here, unlike in CheckKeys: a map holding only key 4 of 6 nodes passes,
    // since just the range is tested.
    for (const auto& entry : map) {
        if (entry.first < 0 || static_cast<std::size_t>(entry.first) >= count) {
            throw LevelMismatchError("saved level map \"" + std::string(mapName) + "\" has key " +
                                     std::to_string(entry.first) + ", but the level's " + arrayName + " has " +
                                     std::to_string(count) + " entries");
        }
    }
}

// A null transform is skipped, so optional parts of a tower or fence can be passed straight from
// their references.
void SetActive(Platform::Transform* transform, bool active)
{
    if (transform) transform->sceneObject().SetActive(active);
}

void SetWorldHeight(Platform::Transform& transform, float height)
{
    glm::vec3 position = transform.position();
    position.y = height;
    transform.SetPosition(position);
}

// The position matters for enemy-side nodes, which LoadNodes moves to it. For neutral nodes
// LoadNodes reads only the active flag, so the zero they are given does not move them.
LevelResource NodeEntry(bool enemy, glm::vec3 pos)
{
    LevelResource entry;
    entry.active = true;
    entry.enemy = enemy;
    entry.pos = pos;
    return entry;
}

// Clears first, so loading again replaces the list instead of doubling it. Items are appended in
// order, which keeps an index in the list equal to the index in the level's array.
template <class T>
void AssignList(std::vector<SceneRef<T>>& list, const std::vector<Platform::Ref<T>>& array)
{
    list.clear();
    for (const auto& item : array) list.emplace_back(item.Get());
}

// Lists a building at most once, by searching the known ones for the same pointer. The target flag
// is set before that search, so it is raised on a building that is already listed too. Null is
// ignored.
void AddBuilding(GameData& game, BuildingComponent* building)
{
    if (!building) return;
    building->targetAI = true;
    for (const auto& known : game.buildings)
        if (known.Get() == building) return;
    game.buildings.emplace_back(building);
}

} // namespace

// The key checks have to come first: the tower loop indexes levelTowers by saved key, which is in
// range only once CheckKeys has passed. It also expects the level's tower entries to be non-null,
// which OnInit has checked by then. Neither argument is changed.
void LevelLoadingSystem::CheckRecordMatches(const Level& record, const LevelComponent& level)
{
    CheckKeys(record.stonesResources, "stonesResources", level.levelStonesNeutral.size(), "levelStonesNeutral");
    CheckKeys(record.stonesResourcesEnemies, "stonesResourcesEnemies", level.levelStonesEnemies.size(),
              "levelStonesEnemies");
    CheckKeys(record.woodsResources, "woodsResources", level.levelWoodsNeutral.size(), "levelWoodsNeutral");
    CheckKeys(record.woodsResourcesEnemies, "woodsResourcesEnemies", level.levelWoodsEnemies.size(),
              "levelWoodsEnemies");
    CheckKeys(record.towersDictionary, "towersDictionary", level.levelTowers.size(), "levelTowers");
    CheckKeys(record.fencesDictionary, "fencesDictionary", level.levelFences.size(), "levelFences");
    CheckNodeKeys(record.stoneEnemies, "stoneEnemies", level.levelStonesEnemies.size(), "levelStonesEnemies");
    CheckNodeKeys(record.woodEnemies, "woodEnemies", level.levelWoodsEnemies.size(), "levelWoodsEnemies");
    // A tower's counts are indexed by its resource kinds; other lengths would read past them.
    for (const auto& [key, tower] : record.towersDictionary) {
        const std::size_t kinds = level.levelTowers[static_cast<std::size_t>(key)]->resTypes.size();
        // An absent list counts as length 0, so it fits only a tower that costs no kinds at all.
        // For a tower of 2 kinds, both saved lists must hold exactly 2 counts.
        const auto size = [](const SharedCounts& counts) { return counts ? counts->size() : 0u; };
        if (size(tower.currentResources) != kinds || size(tower.sendedResources) != kinds) {
            throw LevelMismatchError("saved level map \"towersDictionary\" key " + std::to_string(key) + " has " +
                                     std::to_string(size(tower.currentResources)) +
                                     " resource counts, but the level's tower " + std::to_string(key) + " costs " +
                                     std::to_string(kinds) + " kinds");
        }
    }
    // This is a plain list of zone indices, so order, gaps and repeats do not matter, only the
    // range. LoadZones indexes levelZones with these values and does not test them again.
    for (std::size_t i = 0; i < record.unlockedZones.size(); ++i) {
        const int zone = record.unlockedZones[i];
        if (zone < 0 || static_cast<std::size_t>(zone) >= level.levelZones.size()) {
            throw LevelMismatchError("saved level list \"unlockedZones\" holds zone " + std::to_string(zone) +
                                     ", but the level's levelZones has " + std::to_string(level.levelZones.size()) +
                                     " entries");
        }
    }
}

void LevelLoadingSystem::OnInit()
{
    LevelComponent* level = scene().FindObjectOfType<LevelComponent>();
    if (!level || !level->isActiveAndEnabled()) throw Platform::DataError("the scene has no active LevelComponent");
    // Set before the steps below, because InitLevel, CarryForward, the Load functions and the dump
    // sections all take the level from this field.
    currentLevel = level;
    // The scene is checked before the record is touched, so a level with an empty slot stops the
    // start before a new record could be derived from it and saved.
    CheckEntries(level->levelStonesEnemies, *level, "levelStonesEnemies");
    CheckEntries(level->levelWoodsEnemies, *level, "levelWoodsEnemies");
    CheckEntries(level->levelStonesNeutral, *level, "levelStonesNeutral");
    CheckEntries(level->levelWoodsNeutral, *level, "levelWoodsNeutral");
    CheckEntries(level->levelTowers, *level, "levelTowers");
    CheckEntries(level->levelFences, *level, "levelFences");
    CheckEntries(level->levelZones, *level, "levelZones");
    // Opened zones are saved by id and found again by index: the two must agree.
    for (std::size_t k = 0; k < level->levelZones.size(); ++k) {
        const LockZoneComponent& zone = *level->levelZones[k];
        if (zone.id != static_cast<int>(k)) {
            throw Platform::DataError(zone.Path() + ".id is " + std::to_string(zone.id) + ", but the zone is entry " +
                                      std::to_string(k) + " of " + level->Path() + ".levelZones");
        }
    }
    InstallStateDump();

    // A new record is made from the scene itself and so fits it by construction; only a stored one
    // has to be matched.
    if (!player->level) {
        InitLevel();
    } else {
        try {
            CheckRecordMatches(*player->level, *level);
        } catch (const LevelMismatchError& error) {
            // Always leaves by an exception, so CarryForward below is not reached with a record
            // that failed the check. Errors of other types are not caught here and pass on
            // unchanged.
            StopOnMismatch(error.what());
        }
        // Relies on the gap check above: new keys start at the map's size, which is the first free
        // key only while the existing ones are exactly 0..n-1.
        CarryForward();
    }
    // From here on the node, tower and fence maps have as many entries as their scene arrays,
    // which lets the Load functions use at() and index the arrays directly.
    LoadStones();
    LoadWoods();
    LoadTowers();
    LoadFences();
    LoadZones();
}

// Does not return to its caller. The same text goes to the startup report and into the exception,
// and the quit request carries exit code 1.
void LevelLoadingSystem::StopOnMismatch(const std::string& reason)
{
    const std::string message = "The saved game does not fit this level: " + reason +
                                ". The saved game was left as it is; start it with the release it was made with, "
                                "or reset it with 'ostrel save reset'.";
    // Nothing of this run may reach the store: the record in memory is the stored one, but the
    // systems after this one would start playing (and saving) a level it does not describe.
    Bootstrap::SaveEvent().Clear();
    StartupFailure::Report(message);
    services().Get<Platform::RunControl>().RequestQuit(1);
    throw StartupError(message);
}

// Serves new and older records alike: an empty record is filled from key 0, an older one only at
// its end. With 3 saved fences and 5 in the level, keys 3 and 4 are made and the count rises by 2;
// a complete record gives 0. Besides the record it also writes the id of each scene fence and
// tower it makes an entry for.
std::size_t LevelLoadingSystem::AddMissingEntries(Level& record, const LevelComponent& level)
{
    std::size_t added = 0;
    // Each map gets the entries from its size on, with the values a new level starts with.
    const auto fill = [&](auto& map, std::size_t count, auto&& make) {
        // The map's size is read once, as the start value, so the growth of the map inside the
        // loop does not shift k.
        for (std::size_t k = map.size(); k < count; ++k, ++added) map[static_cast<int>(k)] = make(k);
    };
    fill(record.stonesResources, level.levelStonesNeutral.size(),
         [](std::size_t) { return NodeEntry(false, glm::vec3(0.0f)); });
    fill(record.woodsResources, level.levelWoodsNeutral.size(),
         [](std::size_t) { return NodeEntry(false, glm::vec3(0.0f)); });
    // Enemy-side nodes record where they stand in the scene, because LoadNodes moves each active
    // one to its recorded position.
    fill(record.stonesResourcesEnemies, level.levelStonesEnemies.size(),
         [&](std::size_t k) { return NodeEntry(true, level.levelStonesEnemies[k]->transform().position()); });
    fill(record.woodsResourcesEnemies, level.levelWoodsEnemies.size(),
         [&](std::size_t k) { return NodeEntry(true, level.levelWoodsEnemies[k]->transform().position()); });
    // Starting health and counts come from the scene's fence. The built and double-health flags
    // are not set here and keep the defaults of LevelFence; being unavailable makes LoadFences
    // hide the build zone.
    fill(record.fencesDictionary, level.levelFences.size(), [&](std::size_t k) {
        FenceComponent& fence = *level.levelFences[k];
        LevelFence entry;
        entry.currentHealth = fence.currentHealth;
        entry.currentResources = fence.currentResources;
        entry.sendedResources = fence.sendedResources;
        entry.available = false;
        fence.id = static_cast<int>(k);
        return entry;
    });
    fill(record.towersDictionary, level.levelTowers.size(), [&](std::size_t k) {
        TowerComponent& tower = *level.levelTowers[k];
        LevelTower entry;
        entry.currentHealth = tower.currentHealth;
        entry.currentResources = tower.currentResources;
        entry.sendedResources = tower.sendedResources;
        entry.available = k == 0; // a new level opens only its first tower site
        tower.id = static_cast<int>(k);
        return entry;
    });
    return added;
}

// Replaces the whole record, so nothing of a previous one survives, and resets the spawn days and
// the tutorial flag with it. The save comes last, when the maps have been filled.
void LevelLoadingSystem::InitLevel()
{
    player->level = Level{};
    player->spawnDays = std::vector<int>{};
    player->tutor = true;
    AddMissingEntries(*player->level, *currentLevel);
    Bootstrap::SaveGame();
}

void LevelLoadingSystem::CarryForward()
{
    const std::size_t added = AddMissingEntries(*player->level, *currentLevel);
    // Nothing added means no log line and no save from here, so starting with a complete record
    // does not rewrite it.
    if (added == 0) return;
    Platform::Log::Info("The saved game comes from an older release of this level: " + std::to_string(added) +
                        " new level entries were added to it as a new game has them");
    Bootstrap::SaveGame();
}

namespace {

// Shared by stones and woods. Neutral nodes take just their visibility from the record, while
// enemy-side nodes are all hidden first and then placed and shown where their entry is active. The
// lookups use at(), which throws on a missing key, so both maps must already have been completed
// by AddMissingEntries.
void LoadNodes(const std::vector<Platform::Ref<ResourceComponent>>& neutral,
               const std::vector<Platform::Ref<ResourceComponent>>& enemies,
               const std::map<int, LevelResource>& neutralRecord, const std::map<int, LevelResource>& enemyRecord,
               std::vector<SceneRef<ResourceComponent>>& runtimeList)
{
    for (std::size_t k = 0; k < neutral.size(); ++k) {
        ResourceComponent& node = *neutral[k];
        node.id = static_cast<int>(k);
        node.neutralResource = true;
        node.sceneObject().SetActive(neutralRecord.at(static_cast<int>(k)).active);
    }
    for (std::size_t k = 0; k < enemies.size(); ++k) {
        ResourceComponent& node = *enemies[k];
        node.id = static_cast<int>(k);
        // Hidden up front, so a node whose entry is inactive simply stays off after the next loop.
        // It joins the runtime list either way, shown or not.
        node.sceneObject().SetActive(false);
        runtimeList.emplace_back(&node);
    }
    for (std::size_t k = 0; k < enemyRecord.size(); ++k) {
        const LevelResource& entry = enemyRecord.at(static_cast<int>(k));
        if (!entry.active) continue;
        ResourceComponent& node = *enemies[k];
        // Moved while still inactive, so the node is switched on already standing in its recorded
        // place.
        node.transform().SetPosition(entry.pos);
        node.sceneObject().SetActive(true);
    }
}

} // namespace

// Stones and woods differ only in the arrays, maps and runtime list they hand to LoadNodes; a
// change to one loader usually belongs in the other as well.
void LevelLoadingSystem::LoadStones()
{
    const LevelComponent& level = *currentLevel;
    LoadNodes(level.levelStonesNeutral, level.levelStonesEnemies, player->level->stonesResources,
              player->level->stonesResourcesEnemies, game->stones);
}

void LevelLoadingSystem::LoadWoods()
{
    const LevelComponent& level = *currentLevel;
    LoadNodes(level.levelWoodsNeutral, level.levelWoodsEnemies, player->level->woodsResources,
              player->level->woodsResourcesEnemies, game->woods);
}

// Fills the runtime tower list, then brings each site into its recorded state. A built tower is
// shown, gets its health collider and joins the buildings; an unbuilt one gets back its counts and
// the parts placed so far.
void LevelLoadingSystem::LoadTowers()
{
    const LevelComponent& level = *currentLevel;
    AssignList(game->levelTowers, level.levelTowers);
    const auto& towers = player->level->towersDictionary;
    for (std::size_t k = 0; k < towers.size(); ++k) {
        const LevelTower& entry = towers.at(static_cast<int>(k));
        TowerComponent& tower = *level.levelTowers[k];
        tower.id = static_cast<int>(k);
        // The build zone is reached through its trigger collider. A tower without one yields null,
        // which SetActive ignores below.
        Platform::Transform* buildZone = tower.triggerCollider ? &tower.triggerCollider->transform() : nullptr;
        if (entry.builded) {
            if (tower.tower) {
                SetActive(tower.tower.Get(), true);
                SetWorldHeight(*tower.tower, 0.1f);
            }
            SetActive(tower.muzzle.Get(), true);
            SetActive(buildZone, false);
            tower.builded = true;
            if (tower.healthCollider) tower.healthCollider->SetEnabled(true);
            AddBuilding(*game, tower.buildingComponent.Get());
            tower.currentHealth = entry.currentHealth;
        } else {
            // Recorded health applies to built towers only; a site still under construction is set
            // to its maximum instead.
            tower.currentHealth = tower.maxHealth;
            tower.sendedResources = entry.sendedResources;
            tower.currentResources = entry.currentResources;
            tower.currentBuildPartIndex = entry.currentBuildPartIndex;
            // Clamped at both ends. A negative index becomes 0 before the cast, which would
            // otherwise make it huge and show all parts, and an index past the end shows just the
            // parts there are. With 4 parts, saved values of -1, 2 and 9 show 0, 2 and 4 of them.
            const std::size_t shown =
                std::min(tower.towerParts.size(), static_cast<std::size_t>(std::max(0, entry.currentBuildPartIndex)));
            for (std::size_t i = 0; i < shown; ++i) SetActive(tower.towerParts[i].Get(), true);
        }
        // Build zones are only ever switched off in this function, so an available, unbuilt site
        // keeps the state the scene gives it.
        if (!entry.available) SetActive(buildZone, false);
    }
}

// Follows the scheme of LoadTowers, with a health bonus on top that applies to built and unbuilt
// fences in different ways.
void LevelLoadingSystem::LoadFences()
{
    const LevelComponent& level = *currentLevel;
    AssignList(game->levelFences, level.levelFences);
    const auto& fences = player->level->fencesDictionary;
    for (std::size_t k = 0; k < fences.size(); ++k) {
        const LevelFence& entry = fences.at(static_cast<int>(k));
        FenceComponent& fence = *level.levelFences[k];
        fence.id = static_cast<int>(k);
        if (entry.builded) {
            SetActive(fence.fenceBuilding.Get(), true);
            SetActive(fence.foundation.Get(), false);
            SetActive(fence.fenceBuildZone.Get(), false);
            fence.builded = true;
            if (fence.fenceHealthCollider) fence.fenceHealthCollider->SetEnabled(true);
            AddBuilding(*game, fence.buildingComponent.Get());
            fence.currentHealth = entry.currentHealth;
            if (entry.doubleHealth) {
                // Added to whatever maximum the fence already has, so this must run once per
                // loaded scene: 1000 becomes 1500, and another pass would make it 2000. The
                // current health stays at the recorded value.
                fence.maxHealth += 500.0f;
                if (fence.doubleFence) SetWorldHeight(*fence.doubleFence, 0.0f);
            }
            // A finished fence starts with empty counts, whatever its record still holds.
            fence.sendedResources = 0;
            fence.currentResources = 0;
        } else {
            fence.sendedResources = entry.sendedResources;
            fence.currentResources = entry.currentResources;
            // A zone opened while this fence stood unbuilt (or fell later) reinforced it too; the
            // bonus is the record's, so the fence is built with it.
            if (entry.doubleHealth) {
                // The maximum must be raised before it is copied: a fence of 1000 then starts at
                // 1500. Without the bonus, an unbuilt fence keeps the scene's current health, as
                // the recorded one is not read in this branch.
                fence.maxHealth += 500.0f;
                fence.currentHealth = fence.maxHealth;
            }
        }
        if (!entry.available) SetActive(fence.fenceBuildZone.Get(), false);
    }
}

void LevelLoadingSystem::LoadZones()
{
    const LevelComponent& level = *currentLevel;
    for (int zone : player->level->unlockedZones)
        level.levelZones[static_cast<std::size_t>(zone)]->sceneObject().SetActive(false);
    // Sent after the last loading step, so a start that stopped on a mismatch does not report that
    // play began.
    services().Get<Platform::Analytics>().ProgressEvent(Platform::ProgressKind::GameplayStarted);
}

// The sections hold a handle instead of this and resolve it on each call. When it no longer leads
// to this system, or no level has been found, the section gives an empty array.
void LevelLoadingSystem::InstallStateDump()
{
    const Platform::Handle self = GetHandle();
    // Shares of "objects" in this order: the nodes, the night's enemies, the building sites, then
    // the exchanges, the forge and the locked zones. A reader may ask for one share alone.
    auto share = [&](const char* key, nlohmann::ordered_json (*build)(LevelLoadingSystem&)) {
        return Platform::StateDumpSection(services().Get<Platform::StateDump>(), key, [self, build]() -> nlohmann::ordered_json {
            auto* system = dynamic_cast<LevelLoadingSystem*>(Platform::ObjectTable::Resolve(self));
            if (!system || !system->currentLevel) return nlohmann::ordered_json::array();
            return build(*system);
        });
    };
    // This section and the enemies section share one cache, which is reset as a whole if the scene
    // changes.
    nodesDump = share("objects/nodes", [](LevelLoadingSystem& system) {
        return ResourceNodesJson(system.scene(), *system.currentLevel, system.dumpedNodes);
    });
    enemiesDump = share("objects/enemies", [](LevelLoadingSystem& system) { return EnemiesJson(system.scene(), system.dumpedNodes); });
    sitesDump = share("objects/sites", [](LevelLoadingSystem& system) {
        // Player data or its level may be absent when a dump is asked for. The null passed on then
        // makes each site read as unavailable.
        const PlayerData* record = system.player.Get();
        return BuildingSitesJson(*system.currentLevel, record && record->level ? &*record->level : nullptr);
    });
    zonesDump = share("objects/zones", [](LevelLoadingSystem& system) {
        return ZoneObjectsJson(system.scene(), *system.currentLevel, system.dumpedZones);
    });
}

} // namespace Ostrel
