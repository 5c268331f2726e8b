#pragma once

#include "platform/core/Ref.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Ostrel::Platform {
class Scene;
}

namespace Ostrel {

class ConvertZoneComponent;
class EnemyComponent;
class LevelComponent;
class ResourceComponent;
class UpgradeZoneComponent;
struct Level;

// The resource nodes as --dump-state lists them under "objects": the level's nodes in the order of
// its arrays (enemy-capable stones, enemy-capable woods, neutral stones, neutral woods), then nodes
// made at run time. Each is {"kind": "resource", "id", "type": "wood"/"stone", "position",
// "active", "name", "enemy"}; ids repeat between the arrays, so "name" (unique in the level) and
// "enemy" tell the nodes apart. EnemiesJson gives the night's enemies that follow them: {"kind":
// "enemy", "id", "type", "position", "health", "converting"}.
// `found` keeps what the scene search found of nodes and enemies, and the order the nodes are
// listed in, until one of them is made or freed: the search walks the whole scene, and the dump
// is asked for several times a second.
struct FoundNodes {
    struct Listed {
        const ResourceComponent* node = nullptr;
        bool enemy = false;   // one of the level's enemy-capable nodes
        bool inLevel = false; // in one of the level's arrays (made at run time otherwise)
    };
    const Platform::Scene* scene = nullptr;
    const LevelComponent* level = nullptr;
    std::optional<std::uint64_t> nodesAt, enemiesAt; // the LifeCount each list was found at
    std::vector<const ResourceComponent*> nodes;     // inactive ones too, in scene order
    std::vector<Listed> listed;                      // each node once, in the order of the dump
    std::vector<const EnemyComponent*> enemies;      // inactive ones too; the dump lists the active
};
nlohmann::ordered_json ResourceNodesJson(const Platform::Scene& scene, const LevelComponent& level, FoundNodes& found);
nlohmann::ordered_json EnemiesJson(const Platform::Scene& scene, FoundNodes& found);

// The level's building sites after its nodes: every fence, then every tower, in the order of the
// level's arrays: {"kind": "fence"/"tower", "id", "builded", "available" (from the saved record,
// false without one), "health", "position", "pad" (the centre of the outlined pad the player stands
// on to build it), "needs" (what its label still asks, per resource), "name"}.
nlohmann::ordered_json BuildingSitesJson(const LevelComponent& level, const Level* record);

// The exchanges ({"kind": "convertZone", "id", "resource": "wood"/"stone", "position"}), the forge
// ({"kind": "upgradeZone", "id", "position"}) and the locked zones ({"kind": "zone", "id",
// "unlocked", "position"}), each with its "name". An exchange's or the forge's position is the
// centre of its trigger volume, where the character has to stand; ids count in scene order.
// `found` keeps the exchanges and the forge once looked up: they stand for the level's whole life,
// and a dump asked for several times a second (the autopilot) should not search the scene for them.
struct ZoneObjects {
    bool searched = false;
    std::vector<Platform::Ref<ConvertZoneComponent>> exchanges;
    std::vector<Platform::Ref<UpgradeZoneComponent>> forges;
};
nlohmann::ordered_json ZoneObjectsJson(const Platform::Scene& scene, const LevelComponent& level, ZoneObjects& found);

} // namespace Ostrel
