#pragma once

#include "data/SceneRef.h"
#include "data/signals/CreateEnemySignal.h"
#include "data/signals/PlayerDeathSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Routine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel {

class BuildingComponent;
class EnemyComponent;

// Drives the enemies: after a short pause each walks, chasing the character when it is near and
// otherwise the nearest building that enemies go for, and swings whenever something attackable
// stands before it. All enemies decide together, five times a second. Every driven enemy has an
// arrow at the screen edge that points to it while it is off screen.
class EnemyAISystem : public GameSystem {
    OSTREL_GAME_SYSTEM(EnemyAISystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("pointer", pointer);
        v("playerCanvas", playerCanvas);
        v("enemyAttackableLayer", enemyAttackableLayer);
        v("timeToCheck", timeToCheck);
        v("pointerMargin", pointerMargin);
    }

    static constexpr float WakeDelay = 1.3f;
    static constexpr float DecisionInterval = 0.2f;
    static constexpr float ChaseDistance = 15.0f;

    Platform::Ref<Platform::SceneObject> pointer;
    Platform::Ref<Platform::Transform> playerCanvas;
    std::vector<std::string> enemyAttackableLayer;
    float timeToCheck = 0.3f;
    float pointerMargin = 70.0f; // canvas units between a pointer and the screen edge

    void OnInit() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void AddBot(EnemyComponent& bot);
    void CheckPlayer(EnemyComponent& enemy, Platform::NavMeshAgent& agent);
    glm::vec3 FindNearestBuild(const Platform::NavMeshAgent& agent);
    void CheckFrontObjects(EnemyComponent& enemy);
    void SetBuildingTarget();

    // Drops buildings that no longer stand (or exist) from the list and returns the index of the
    // nearest to `from`; of equally near ones the earlier wins. None when the list ends up empty.
    static std::optional<std::size_t> NearestBuilding(std::vector<SceneRef<BuildingComponent>>& buildings,
                                                      glm::vec3 from);

    // One decision tick over every driven enemy (OnUpdate runs it every DecisionInterval).
    void DecisionTick();
    // Places each pointer at the screen edge toward its enemy, or hides it while the enemy is seen.
    void UpdatePointers();

private:
    Platform::Routine TimeToMove(Platform::Ref<EnemyComponent> bot);
    void RemoveAt(std::size_t index);
    std::uint32_t AttackableMask() const;
    // The main camera's screen mapping, when there is a camera with a screen to place pointers on.
    std::optional<Platform::Camera::ScreenMapping> PointerMapping() const;
    void PlacePointer(Platform::Transform& arrow, glm::vec3 target, const Platform::Camera::ScreenMapping& mapping);

    std::shared_ptr<CreateEnemySignal> createEnemySignal;
    std::shared_ptr<PlayerDeathSignal> playerDeathSignal;
    std::uint32_t attackableMask = 0;
    float canvasHeight = 1080.0f;
    std::vector<Platform::Ref<Platform::Collider>> found;
};

} // namespace Ostrel
