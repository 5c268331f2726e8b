#pragma once

#include <cstdint>

namespace Ostrel {

// The nine lifecycle hooks of a game system, as bits of a mask.
enum GameHookBits : std::uint32_t {
    GameStartHook = 1u << 0,
    StateEnterHook = 1u << 1,
    InitHook = 1u << 2,
    UpdateHook = 1u << 3,
    LateUpdateHook = 1u << 4,
    FixedUpdateHook = 1u << 5,
    CustomTickHook = 1u << 6,
    StateExitHook = 1u << 7,
    GameEndHook = 1u << 8,
    AllGameHooks = (1u << 9) - 1,
};

// The hooks the game states call. A state lists a system for a hook only if the system's class
// implements it (see GameSystemHooks), so the frame loop never calls an empty hook.
class IGameSystem {
public:
    virtual ~IGameSystem() = default;

    virtual void OnGameStart() = 0;
    virtual void OnStateEnter() = 0;
    virtual void OnInit() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnLateUpdate() = 0;
    virtual void OnFixedUpdate() = 0;
    virtual void OnCustomTick() = 0;
    virtual void OnStateExit() = 0;
    virtual void OnGameEnd() = 0;

    // Which hooks the concrete class implements. A class that implements IGameSystem directly
    // implements them all; GameSystem answers from the class's own declarations.
    virtual std::uint32_t GameSystemHooks() const { return AllGameHooks; }
};

} // namespace Ostrel
