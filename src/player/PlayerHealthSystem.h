#pragma once

#include "data/signals/PlayerDeathSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/loop/Routine.h"
#include "platform/run/StateDumpSection.h"

#include <memory>

namespace Ostrel {

// The character's health: enemy weapons take it, a bar with "73/100" shows it while hurt, and it
// grows back after 3 s without a hit. At zero the character vanishes in an effect, leaves every
// zone it stood in, and 3 s later stands again at the origin with full health. Health is not saved.
class PlayerHealthSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(PlayerHealthSystem)

public:
    static constexpr float RegenerationDelay = 3.0f;
    static constexpr float RespawnDelay = 3.0f;
    static constexpr float CameraReturnTime = 2.0f;
    static constexpr float CameraSettleTime = 1.0f;
    static constexpr float CameraHeight = 2.5f;

    void OnInit() override;
    void OnUpdate() override;

    // An enemy weapon's volume touched the character; other volumes are ignored.
    void TakeDamage(Platform::Transform& other);
    void RefreshHealtBar();
    void PlayerDeath();

    float currentHealth = 0.0f;
    bool deadState = false;
    bool regeneration = false;
    float timeToActivateRegeneration = RegenerationDelay;

private:
    Platform::Routine TimeToRespawn();
    void SetCharacterCollider(bool enabled);

    std::shared_ptr<PlayerDeathSignal> playerDeathSignal;
    Platform::StateDumpSection healthDump;
};

} // namespace Ostrel
