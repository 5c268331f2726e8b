#pragma once

#include "../services/BenchFolder.h"

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "data/records/GameData.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "night/DayAndNightSystem.h"
#include "night/EnemyAISystem.h"
#include "night/EnemySpawnSystem.h"
#include "platform/core/Scene.h"
#include "platform/services/SqliteKeyValueStore.h"
#include "world/BuildingComponent.h"
#include "world/EnemyComponent.h"

#include <glm/glm.hpp>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace Ostrel::Bench {

// The real level in a headless session a moment before nightfall, from a record whose tutorial is
// over and whose tower count asks for more enemies than the level has nodes, so that every enemy
// node wakes (equipment levels would be clamped to the upgrade tables at start-up). Extra() adds
// generated enemies on rings around the level's centre, with the level's building sites open to
// them as targets, for growth figures beyond the level's own count.
class NightLevel {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    explicit NightLevel(float timesOfDay = 0.4995f)
    {
        Start();
        Frames(1);
        session.reset();
        Platform::SqliteKeyValueStore store(folder.Path());
        PlayerData record;
        SaveExtension::Decode(*store.GetString(PlayerDataInstaller::saveKey), record);
        record.tutor = false;
        record.timesOfDay = timesOfDay;
        record.day = 2;
        record.timeSpeed = 1.0f;
        record.towerCount = 60;
        SaveExtension::Save(store, record, PlayerDataInstaller::saveKey);
        Start();
        Frames(1);
    }

    void Frame() { session->engine().RunFrame(FrameTime); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Whether the next frame runs the enemies' shared decision tick.
    bool TickNext() const
    {
        const auto& ai = Bootstrap::GetSystem<EnemyAISystem>();
        return !Bootstrap::GameDataRecord().enemiesAI.empty() && ai.timeToCheck - FrameTime <= 0.0f;
    }
    // Whether the next frame is the one of nightfall.
    bool NightfallNext() const
    {
        const auto& clock = Bootstrap::GetSystem<DayAndNightSystem>();
        return clock.IsDay() && clock.TimeProgress() + FrameTime / (2.0f * clock.HalfLength(true)) >= 0.5f;
    }
    std::size_t Driven() const { return Bootstrap::GameDataRecord().enemiesAI.size(); }
    bool Night() const { return !Bootstrap::PlayerDataRecord().level->stoneEnemies.empty() ||
                                !Bootstrap::PlayerDataRecord().level->woodEnemies.empty(); }

    // `count` more enemies, half within reach of the character and half far off (those walk to the
    // nearest building), all announced as the spawner announces its own.
    void Extra(int count)
    {
        Platform::Scene& scene = session->engine().scene();
        GameData& data = Bootstrap::GameDataRecord();
        for (BuildingComponent* building : scene.FindObjectsOfType<BuildingComponent>(true)) {
            building->targetAI = true;
            data.buildings.emplace_back(building);
        }
        auto& spawner = Bootstrap::GetSystem<EnemySpawnSystem>();
        const glm::vec3 centre = data.player->position();
        for (int i = 0; i < count; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            const float radius = i % 2 == 0 ? 9.0f : 24.0f;
            const glm::vec3 at = centre + glm::vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
            const Platform::SceneObject& kind = *(i % 2 == 0 ? spawner.woodEnemy : spawner.stoneEnemy);
            spawner.CreateEnemy(kind, at, 1000 + i);
        }
    }

private:
    void Start()
    {
        App::Options options;
        options.headless = true;
        options.saveDir = folder.Path().string();
        session = std::make_unique<App::GameSession>(options, false);
    }

    Platform::Bench::BenchFolder folder;
    std::unique_ptr<App::GameSession> session;
};

} // namespace Ostrel::Bench
