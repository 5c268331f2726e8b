#pragma once

#include "data/enums/EResources.h"
#include "data/signals/CreateEnemySignal.h"
#include "data/signals/TimeOfDaySignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Routine.h"
#include "platform/render/CameraRig.h"

#include <glm/vec3.hpp>

#include <memory>

namespace Ostrel {

class EnemyComponent;
class ResourceComponent;

// Turns enemy nodes into walking trees and rocks at nightfall, and the survivors back into nodes
// at dawn. The number per night grows with the player's equipment and buildings; each node wakes
// at most once in a game. At start-up it re-creates the enemies of an unfinished night.
class EnemySpawnSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(EnemySpawnSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("vCamera", vCamera);
        v("transformationEffect", transformationEffect);
        v("stoneEnemy", stoneEnemy);
        v("woodEnemy", woodEnemy);
        v("stone", stone);
        v("wood", wood);
    }

    static constexpr float ResourceReturnTime = 1.2f; // the "SpawnRes" clip
    static constexpr float EffectLifetime = 3.0f;
    static constexpr float FirstNightShake = 2.5f;
    static constexpr float FirstNightShakeTime = 0.5f;

    Platform::Ref<Platform::CameraRig> vCamera;
    Platform::Ref<Platform::SceneObject> transformationEffect;
    Platform::Ref<Platform::SceneObject> stoneEnemy;
    Platform::Ref<Platform::SceneObject> woodEnemy;
    Platform::Ref<Platform::SceneObject> stone;
    Platform::Ref<Platform::SceneObject> wood;

    void OnInit() override;
    void OnDestroy() override;

    void TimeOfDayChanged(bool state);
    void SpawnEnemies();
    void TransformIntoEnemies();
    void TransformIntoResources();
    EnemyComponent& CreateEnemy(const Platform::SceneObject& enemyTemplate, glm::vec3 position, int id);
    ResourceComponent& CreateResource(const Platform::SceneObject& resourceTemplate, glm::vec3 position, int id);
    void ShakeCamera(float intensity, float time);

    // Enemies whose return to a node has begun and not yet finished.
    int ConvertingCount() const { return converting; }

private:
    Platform::Routine TimeToCreateRes(EResources kind, Platform::Ref<Platform::SceneObject> enemyObject, int id,
                                      float groundHeight);
    Platform::Routine TimeToStopShake(float time);
    void ReturnEnemies(EResources kind);
    void Restore(EResources kind);
    const Platform::SceneObject& Template(const Platform::Ref<Platform::SceneObject>& ref, const char* field) const;
    void PlayEffect(glm::vec3 position);

    std::shared_ptr<TimeOfDaySignal> timeOfDaySignal;
    std::shared_ptr<CreateEnemySignal> createEnemySignal;
    int converting = 0;
};

} // namespace Ostrel
