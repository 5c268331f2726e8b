#pragma once

#include "data/SceneRef.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <map>
#include <vector>

namespace Ostrel {

namespace Platform {
class Joystick;
class Light;
class ParticleSystem;
} // namespace Platform

// Scene components of the game folders; the record only refers to them.
class BuildingComponent;
class EnemyComponent;
class FenceComponent;
class PlayerComponent;
class PlayerTriggerListenerComponent;
class ResourceComponent;
class TowerComponent;

// The per-run record of scene references and runtime lists that the systems share. Created empty by
// the bootstrap at every start-up, filled by the loading systems, never saved.
class GameData : public Platform::Object {
public:
    bool focused = false; // a camera sequence owns the camera target
    Platform::Ref<Platform::Transform> player;
    Platform::Ref<Platform::Transform> playerBackpack;
    SceneRef<PlayerTriggerListenerComponent> playerTriggerComponent;
    SceneRef<PlayerComponent> playerComponent;
    Platform::Ref<Platform::Transform> playerWeapon;
    SceneRef<Platform::Joystick> joystick;
    SceneRef<Platform::Light> sunLight;
    SceneRef<Platform::Light> moonLight;
    SceneRef<Platform::ParticleSystem> starsParticleSystem;
    SceneRef<Platform::ParticleSystem> finishFx;
    std::vector<SceneRef<BuildingComponent>> buildings; // what enemies head for
    std::map<int, SceneRef<EnemyComponent>> stoneEnemies; // keys as in Level.stoneEnemies
    std::map<int, SceneRef<EnemyComponent>> woodEnemies;
    std::vector<SceneRef<ResourceComponent>> stones; // enemy-capable nodes; position = key
    std::vector<SceneRef<ResourceComponent>> woods;
    std::vector<SceneRef<EnemyComponent>> enemiesAI;
    std::vector<Platform::Ref<Platform::Transform>> enemyPointers; // one per entry of enemiesAI
    std::vector<SceneRef<TowerComponent>> levelTowers; // index = key of towersDictionary
    std::vector<SceneRef<FenceComponent>> levelFences; // index = key of fencesDictionary
};

} // namespace Ostrel
