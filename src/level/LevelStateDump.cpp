/*
 * Builds the JSON arrays that describe a level's nodes, enemies, building sites and zones for the
 * state dump. Scene searches are kept between calls in caches owned by the caller: FoundNodes
 * serves nodes and enemies and is renewed when the scene or a change counter differs, while
 * ZoneObjects is filled by a single search. Only the set of objects is cached; positions, health
 * and flags are read from the components on each call. Building sites need no search, since they
 * come straight from the level's arrays.
 */
#include "level/LevelStateDump.h"

#include "data/records/Level.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/reflect/EnumInfo.h"
#include "world/ConvertZoneComponent.h"
#include "world/EnemyComponent.h"
#include "world/LevelComponent.h"
#include "world/LifeCount.h"
#include "world/LockZoneComponent.h"
#include "world/ResourceComponent.h"
#include "world/UpgradeZoneComponent.h"

#include <algorithm>

namespace Ostrel {

namespace {

// An object with room for its fields: the dump makes one per node several times a second, and an
// object grown field by field copies its fields each time it grows.
nlohmann::ordered_json Entry(std::size_t fields)
{
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    // ordered_json keeps an object's fields in a vector, and get_ref gives access to it; the JSON
    // type has no reserve of its own.
    entry.get_ref<nlohmann::ordered_json::object_t&>().reserve(fields);
    return entry;
}

nlohmann::ordered_json NodeJson(const ResourceComponent& node, bool enemy)
{
    const glm::vec3 p = node.transform().position();
    const auto& names = Platform::EnumNames<EResources>::names;
    const auto type = static_cast<std::size_t>(node.resourceType);
    // Matches the seven fields set below. A field added without raising it still works, but makes
    // the object grow and copy.
    nlohmann::ordered_json entry = Entry(7);
    entry["kind"] = "resource";
    entry["id"] = node.id;
    // A value beyond the table of names is written as its number instead of reading past the
    // table.
    entry["type"] = type < names.size() ? std::string(names[type]) : std::to_string(type);
    entry["position"] = {p.x, p.y, p.z};
    entry["active"] = node.sceneObject().activeInHierarchy();
    entry["name"] = node.sceneObject().name();
    entry["enemy"] = enemy;
    return entry;
}

nlohmann::ordered_json Position(const Platform::Component& component)
{
    const glm::vec3 p = component.transform().position();
    return {p.x, p.y, p.z};
}

// Where the character stands on an exchange or at the forge: the trigger volume under the zone.
nlohmann::ordered_json ZoneCentre(const Platform::Component& zone)
{
    // The first direct child with a collider decides. Deeper descendants and a collider on the
    // zone itself are not considered, and a zone without such a child gives its own position.
    for (const auto& child : zone.sceneObject().children()) {
        if (child->GetComponent<Platform::Collider>()) {
            const glm::vec3 p = child->transform().position();
            return {p.x, p.y, p.z};
        }
    }
    return Position(zone);
}

} // namespace

namespace {

// Drops nodes, enemies and their counters together when another scene is passed. The change
// counters are asked for without naming a scene, so a matching count alone would not show that the
// cached pointers belong to a different one.
void Refound(const Platform::Scene& scene, FoundNodes& found)
{
    if (found.scene != &scene) {
        found = FoundNodes{};
        found.scene = &scene;
    }
}

} // namespace

nlohmann::ordered_json ResourceNodesJson(const Platform::Scene& scene, const LevelComponent& level, FoundNodes& found)
{
    Refound(scene, found);
    // The cached pointers are dereferenced below without a test, so reusing them depends on the
    // counter changing whenever a node comes or goes. Another level also forces a rebuild, because
    // the flags stem from its arrays.
    if (found.nodesAt != LifeCount<ResourceComponent>::Changes() || found.level != &level) {
        const std::vector<ResourceComponent*> nodes = scene.FindObjectsOfType<ResourceComponent>(true);
        found.nodes.assign(nodes.begin(), nodes.end());
        found.nodesAt = LifeCount<ResourceComponent>::Changes();
        found.level = &level;
        // The level's arrays name a node once each as a rule; a node named twice is listed once.
        found.listed.clear();
        std::vector<const ResourceComponent*> seen;
        // The seen list stays sorted by address, so one binary search both finds a repeat and
        // gives the place to insert. The output keeps the order of adding, and the first add of a
        // node decides its flags.
        auto add = [&](const ResourceComponent* node, bool enemy, bool inLevel) {
            const auto at = std::lower_bound(seen.begin(), seen.end(), node);
            if (at != seen.end() && *at == node) return;
            seen.insert(at, node);
            found.listed.push_back({node, enemy, inLevel});
        };
        for (const auto* array : {&level.levelStonesEnemies, &level.levelWoodsEnemies, &level.levelStonesNeutral, &level.levelWoodsNeutral})
            for (const auto& ref : *array)
                if (const ResourceComponent* node = ref.Get()) add(node, array == &level.levelStonesEnemies || array == &level.levelWoodsEnemies, true);
        // Comes after the level's arrays, so only nodes named in none of them are added here,
        // marked as neither enemy nor part of the level.
        for (const ResourceComponent* node : found.nodes) add(node, false, false);
    }
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    objects.get_ref<nlohmann::ordered_json::array_t&>().reserve(found.listed.size());
    // A node of the level stays in the dump even after its destruction was requested; other nodes
    // drop out at that moment.
    for (const FoundNodes::Listed& entry : found.listed)
        if (entry.inLevel || !entry.node->IsDestroyRequested()) objects.push_back(NodeJson(*entry.node, entry.enemy));
    return objects;
}

nlohmann::ordered_json EnemiesJson(const Platform::Scene& scene, FoundNodes& found)
{
    Refound(scene, found);
    // Enemies have a counter of their own, so a change among them does not make the node list be
    // searched again, nor the reverse.
    if (found.enemiesAt != LifeCount<EnemyComponent>::Changes()) {
        // Inactive ones too, so one being switched off or on needs no new search; the list below
        // skips them as a search of the active ones would.
        const std::vector<EnemyComponent*> enemies = scene.FindObjectsOfType<EnemyComponent>(true);
        found.enemies.assign(enemies.begin(), enemies.end());
        found.enemiesAt = LifeCount<EnemyComponent>::Changes();
    }
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    // The living ones, and those turning back into nodes at dawn.
    for (const EnemyComponent* enemy : found.enemies) {
        // Tested on each call, because the cache also holds enemies that are switched off or on
        // their way out.
        if (enemy->IsDestroyRequested() || !enemy->sceneObject().activeInHierarchy()) continue;
        const glm::vec3 p = enemy->transform().position();
        nlohmann::ordered_json entry = Entry(6);
        entry["kind"] = "enemy";
        entry["id"] = enemy->id;
        entry["type"] = enemy->resType == EResources::stone ? "stone" : "wood";
        entry["position"] = {p.x, p.y, p.z};
        entry["health"] = enemy->currentHealth;
        entry["converting"] = enemy->converting;
        objects.push_back(std::move(entry));
    }
    return objects;
}

// Reads availability from the record and everything else from the live components. A null record,
// or one without the site's key, gives unavailable, and an empty array slot is skipped.
nlohmann::ordered_json BuildingSitesJson(const LevelComponent& level, const Level* record)
{
    nlohmann::ordered_json sites = nlohmann::ordered_json::array();
    auto site = [](const char* kind, const Platform::Component& c, const Platform::Transform* pad, int id, bool builded,
                   bool available, float health) {
        const glm::vec3 p = c.transform().position();
        // Room for seven fixed fields, the optional pad, and the needs that the caller adds
        // afterwards because fences and towers work them out differently.
        nlohmann::ordered_json entry = Entry(9);
        entry["kind"] = kind;
        entry["id"] = id;
        entry["builded"] = builded;
        entry["available"] = available;
        entry["health"] = health;
        entry["position"] = {p.x, p.y, p.z};
        // The outlined pad in front of the site, where the player stands to send it pieces.
        if (pad) {
            const glm::vec3 at = pad->position();
            entry["pad"] = {at.x, at.y, at.z};
        }
        entry["name"] = c.sceneObject().name();
        return entry;
    };
    for (std::size_t k = 0; k < level.levelFences.size(); ++k) {
        const FenceComponent* fence = level.levelFences[k].Get();
        if (!fence) continue;
        bool available = false;
        if (record)
            if (auto it = record->fencesDictionary.find(static_cast<int>(k)); it != record->fencesDictionary.end())
                available = it->second.available;
        nlohmann::ordered_json entry = site("fence", *fence, fence->zoneOutline.Get(), fence->id, fence->builded, available, fence->currentHealth);
        // What the site's label still asks for.
        entry["needs"] = {{"wood", fence->builded ? 0 : std::max(0, fence->cost - fence->sendedResources)}};
        sites.push_back(std::move(entry));
    }
    for (std::size_t k = 0; k < level.levelTowers.size(); ++k) {
        const TowerComponent* tower = level.levelTowers[k].Get();
        if (!tower) continue;
        bool available = false;
        if (record)
            if (auto it = record->towersDictionary.find(static_cast<int>(k)); it != record->towersDictionary.end())
                available = it->second.available;
        nlohmann::ordered_json entry = site("tower", *tower, tower->zoneOutline.Get(), tower->id, tower->builded, available, tower->currentHealth);
        nlohmann::ordered_json needs = nlohmann::ordered_json::object();
        const auto& names = Platform::EnumNames<EResources>::names;
        // Stops at the shorter of the two lists, so a kind without a cost is left out.
        for (std::size_t i = 0; i < tower->resTypes.size() && i < tower->costs.size(); ++i) {
            const auto type = static_cast<std::size_t>(tower->resTypes[i]);
            // A missing or short list counts as nothing sent: costs {5, 3} with {2} sent leave 3
            // and 3. Sending more than the cost gives 0, and so does a built tower.
            const int sent = tower->sendedResources && i < tower->sendedResources->size() ? (*tower->sendedResources)[i] : 0;
            if (type < names.size()) needs[std::string(names[type])] = tower->builded ? 0 : std::max(0, tower->costs[i] - sent);
        }
        entry["needs"] = std::move(needs);
        sites.push_back(std::move(entry));
    }
    return sites;
}

nlohmann::ordered_json ZoneObjectsJson(const Platform::Scene& scene, const LevelComponent& level, ZoneObjects& found)
{
    // Searched once per cache, so zones created afterwards do not appear, and another scene needs
    // a fresh ZoneObjects. References that have become null are skipped below.
    if (!found.searched) {
        for (ConvertZoneComponent* zone : scene.FindObjectsOfType<ConvertZoneComponent>(true)) found.exchanges.emplace_back(zone);
        for (UpgradeZoneComponent* zone : scene.FindObjectsOfType<UpgradeZoneComponent>(true)) found.forges.emplace_back(zone);
        found.searched = true;
    }
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    // Numbers only the zones still present: if the first of three is gone, the other two are
    // written as 0 and 1.
    int exchange = 0;
    for (const auto& ref : found.exchanges) {
        const ConvertZoneComponent* zone = ref.Get();
        if (!zone) continue;
        const auto& names = Platform::EnumNames<EResources>::names;
        const auto type = static_cast<std::size_t>(zone->convertResource);
        // Each item is a pair that starts with a string, which makes the JSON library build an
        // object from the list and not an array.
        objects.push_back({{"kind", "convertZone"},
                           {"id", exchange++},
                           {"resource", type < names.size() ? std::string(names[type]) : std::to_string(type)},
                           {"position", ZoneCentre(*zone)},
                           {"name", zone->sceneObject().name()}});
    }
    int forge = 0;
    for (const auto& ref : found.forges) {
        const UpgradeZoneComponent* zone = ref.Get();
        if (!zone) continue;
        objects.push_back({{"kind", "upgradeZone"},
                           {"id", forge++},
                           {"position", ZoneCentre(*zone)},
                           {"name", zone->sceneObject().name()}});
    }
    // These zones come from the level's array and carry their own id, not a running number. One
    // without a mesh collider counts as unlocked only when its object is inactive.
    for (const auto& ref : level.levelZones) {
        const LockZoneComponent* zone = ref.Get();
        if (!zone) continue;
        // Open once its barrier has gone from the level (faded, or hidden at load).
        objects.push_back({{"kind", "zone"},
                           {"id", zone->id},
                           {"unlocked", !zone->sceneObject().activeInHierarchy() ||
                                            (zone->meshCollider && !zone->meshCollider->enabled())},
                           {"position", Position(*zone)},
                           {"name", zone->sceneObject().name()}});
    }
    return objects;
}

} // namespace Ostrel
