#pragma once

#include "framework/IGameSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/reflect/RefFields.h"

#include <cstdint>
#include <functional>

namespace Ostrel {

class GameConfig;
class GameData;
class InjectionsInstaller;
class PlayerData;

// Base of every feature of the game: a scene component whose hooks the game states call. A system
// overrides only the hooks it needs and declares itself with OSTREL_GAME_SYSTEM(T) (instead of
// OSTREL_TYPE), which tells the states which hooks those are. Its own Ref fields, declared in its
// Fields, and the three below are filled by injection at start-up, by declared type.
//
// Teardown (unsubscribing signals) belongs in the component's OnDestroy, not in a hook.
class GameSystem : public Platform::Component, public IGameSystem {
public:
    template <class V>
    void Fields(V&)
    {}

    void OnGameStart() override {}
    void OnStateEnter() override {}
    void OnInit() override {}
    void OnUpdate() override {}
    void OnLateUpdate() override {}
    void OnFixedUpdate() override {}
    void OnCustomTick() override {}
    void OnStateExit() override {}
    void OnGameEnd() override {}

    std::uint32_t GameSystemHooks() const override = 0;

    // The injectable fields that every system has through its base classes; the class's own
    // come from its Fields declaration.
    virtual void ForEachBaseRefField(const std::function<void(const Platform::RefFieldInfo&)>& fn);

protected:
    Platform::Ref<PlayerData> player; // the saved record
    Platform::Ref<GameConfig> config;
    Platform::Ref<GameData> game; // this run's scene references and lists
};

// The bit of a hook when the class that declares `hook` is not GameSystem itself.
constexpr std::uint32_t GameHookBit(void (GameSystem::*)(), std::uint32_t) { return 0; }
template <class C>
constexpr std::uint32_t GameHookBit(void (C::*)(), std::uint32_t bit)
{
    return bit;
}

} // namespace Ostrel

// Declares a game system inside its class body: its reflected type and the hooks it implements.
// &T::OnUpdate names GameSystem::OnUpdate unless T, or a base between T and GameSystem, overrides
// it; the check runs inside the class so private overrides count too.
#define OSTREL_GAME_SYSTEM(T)                                                                           \
    OSTREL_TYPE(T)                                                                                     \
public:                                                                                                \
    std::uint32_t GameSystemHooks() const override                                                     \
    {                                                                                                  \
        using namespace ::Ostrel;                                                                      \
        return GameHookBit(&T::OnGameStart, GameStartHook) | GameHookBit(&T::OnStateEnter, StateEnterHook) | \
               GameHookBit(&T::OnInit, InitHook) | GameHookBit(&T::OnUpdate, UpdateHook) |             \
               GameHookBit(&T::OnLateUpdate, LateUpdateHook) |                                         \
               GameHookBit(&T::OnFixedUpdate, FixedUpdateHook) |                                       \
               GameHookBit(&T::OnCustomTick, CustomTickHook) | GameHookBit(&T::OnStateExit, StateExitHook) | \
               GameHookBit(&T::OnGameEnd, GameEndHook);                                                \
    }                                                                                                  \
                                                                                                       \
private:
