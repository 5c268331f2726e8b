#pragma once

#include "data/enums/EPlayerTypeAttack.h"
#include "data/signals/PlayerAttackAnimationSignal.h"
#include "data/signals/PlayerChangeStateSignal.h"
#include "data/signals/PlayerDeathSignal.h"
#include "data/signals/TimeOfDaySignal.h"
#include "framework/GameSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "world/PlayerComponent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Ostrel {

// The character's attack and its animator. Five times a second it probes a box in front of the
// character; while something attackable stands in it the character swings the tool that thing
// calls for, and once the box is empty the tools are put away. The swing's animation events open
// and close the weapon's hit volume. It also follows walking, day and night (the torch) and death.
class PlayerAnimationSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(PlayerAnimationSystem)

public:
    static constexpr float CheckInterval = 0.2f;
    static constexpr float PutAwayDuration = 0.1f;

    void OnInit() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void ChangePlayerState(bool isMoving);
    void SetPlayerWeaponColliderState(bool state);
    void PlayerDeath();
    void ChangeDaySignal(bool day);
    void CheckFrontObjects();

    bool AttackState() const { return attackState; }

private:
    void SetBool(const char* name, bool value);
    Platform::SceneObject* ToolFor(EPlayerTypeAttack type) const;

    Platform::Ref<PlayerComponent> playerComponent;
    Platform::Ref<Platform::Animator> animator;
    std::shared_ptr<PlayerChangeStateSignal> changePlayerStateSignal;
    std::shared_ptr<PlayerAttackAnimationSignal> attackAnimationSignal;
    std::shared_ptr<TimeOfDaySignal> dayTimeSignal;
    std::shared_ptr<PlayerDeathSignal> playerDeathSignal;
    std::optional<std::uint32_t> attackableMask; // set once the set-up has found every part
    float timeToCheck = CheckInterval;
    bool attackState = false;
    std::vector<Platform::Ref<Platform::Collider>> found; // the probe's results, kept between probes
};

} // namespace Ostrel
