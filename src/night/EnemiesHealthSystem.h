#pragma once

#include "data/enums/EDamageType.h"
#include "data/signals/CreateEnemySignal.h"
#include "data/signals/ExtractResourceSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Routine.h"

#include <memory>
#include <string>

namespace Ostrel {

class EnemyComponent;

// Damage to enemies, their health bars and their death: a slain enemy's wood or stone goes to the
// player, it leaves the saved night, and its body falls apart into pieces that shrink away.
class EnemiesHealthSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(EnemiesHealthSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("remainsLayer", remainsLayer);
    }

    static constexpr float BodyLifetime = 6.0f;
    static constexpr float PartRestTime = 2.0f;
    static constexpr float PartShrinkTime = 5.0f;
    static constexpr float PartRadius = 0.2f;

    // The layer of loose body parts: one nothing of the fight reacts to (probes, tower searches,
    // triggers), that still lands on the ground.
    std::string remainsLayer = "Piece";

    void OnInit() override;
    void OnDestroy() override;

    void AddBot(EnemyComponent& enemy);
    void TakeDamage(EnemyComponent& enemy, EDamageType damageType, float damage);
    void RefreshHealthBar(EnemyComponent& enemy);
    void EnemyDeath(EnemyComponent& enemy);
    void RefreshData(EnemyComponent& enemy);

    int Deaths() const { return deaths; }

private:
    Platform::Routine TimeToScale(Platform::Ref<Platform::Transform> part);

    std::shared_ptr<CreateEnemySignal> createEnemySignal;
    std::shared_ptr<ExtractResourceSignal> extractResourceSignal;
    int remainsLayerIndex = -1;
    int deaths = 0;
};

} // namespace Ostrel
