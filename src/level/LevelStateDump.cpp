#include "level/LevelStateDump.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/EnumInfo.h"
#include "world/EnemyComponent.h"
#include "world/LevelComponent.h"

#include <set>

namespace Ostrel {

namespace {

nlohmann::ordered_json NodeJson(const ResourceComponent& node, bool enemy)
{
    const glm::vec3 p = node.transform().position();
    const auto& names = Platform::EnumNames<EResources>::names;
    const auto type = static_cast<std::size_t>(node.resourceType);
    nlohmann::ordered_json entry;
    entry["kind"] = "resource";
    entry["id"] = node.id;
    entry["type"] = type < names.size() ? std::string(names[type]) : std::to_string(type);
    entry["position"] = {p.x, p.y, p.z};
    entry["active"] = node.sceneObject().activeInHierarchy();
    entry["name"] = node.sceneObject().name();
    entry["enemy"] = enemy;
    return entry;
}

} // namespace

nlohmann::ordered_json ResourceNodesJson(const Platform::Scene& scene, const LevelComponent& level)
{
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    std::set<const ResourceComponent*> listed;
    auto add = [&](const std::vector<Platform::Ref<ResourceComponent>>& array, bool enemy) {
        for (const auto& ref : array) {
            if (const ResourceComponent* node = ref.Get(); node && listed.insert(node).second)
                objects.push_back(NodeJson(*node, enemy));
        }
    };
    add(level.levelStonesEnemies, true);
    add(level.levelWoodsEnemies, true);
    add(level.levelStonesNeutral, false);
    add(level.levelWoodsNeutral, false);
    for (const ResourceComponent* node : scene.FindObjectsOfType<ResourceComponent>(true))
        if (listed.insert(node).second && !node->IsDestroyRequested()) objects.push_back(NodeJson(*node, false));
    // The night's enemies: the living ones, and those turning back into nodes at dawn.
    for (const EnemyComponent* enemy : scene.FindObjectsOfType<EnemyComponent>()) {
        if (enemy->IsDestroyRequested()) continue;
        const glm::vec3 p = enemy->transform().position();
        nlohmann::ordered_json entry;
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

} // namespace Ostrel
