#pragma once

#include "app/GameSession.h"
#include "data/enums/EResources.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "platform/core/Ref.h"
#include "platform/services/TempFolder.h"
#include "world/EnemyComponent.h"
#include "world/FenceComponent.h"
#include "world/TowerComponent.h"

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace Ostrel::Testing {

// The real level in a headless session of the program on its own data folder, with the means to
// hand the character resources, stand it in a build zone and put fixture enemies in the field. A
// second BuildingsLevel on the same folder is the next start of the game.
class BuildingsLevel {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    explicit BuildingsLevel(const std::filesystem::path& dataFolder);
    ~BuildingsLevel();

    Platform::Engine& engine() { return session->engine(); }
    Platform::Scene& scene();
    PlayerData& player();
    GameData& game();
    FenceComponent& Fence(int id);
    TowerComponent& Tower(int id);

    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / FrameTime + 0.999f)); }

    void Give(EResources kind, float count);
    float Held(EResources kind);
    // Puts the character on the middle of the build zone (or far from every zone).
    void StandIn(const Platform::Transform& zone);
    void StandAway();
    // A site's build zone is open for the player.
    void Open(FenceComponent& fence);
    // Builds a site through its own zone with the resources it costs.
    void Build(FenceComponent& fence);
    void Build(TowerComponent& tower);

    // An object on the enemy layer with a living EnemyComponent (or one without it: debris).
    EnemyComponent& SpawnEnemy(glm::vec3 position, float attackDamage = 10.0f);
    Platform::SceneObject& SpawnDebris(glm::vec3 position);

    int navMeshRequests = 0; // RecalculateNavMeshSignal dispatches since start

private:
    std::unique_ptr<App::GameSession> session;
};

// The record stored in the data folder, as the save installer wrote it, in its JSON form.
nlohmann::ordered_json StoredJson(const std::filesystem::path& dataFolder);

} // namespace Ostrel::Testing
