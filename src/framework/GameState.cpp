#include "framework/GameState.h"

#include "data/ExceptionText.h"
#include "framework/FrameworkRegistry.h"
#include "framework/FSMProcessor.h"
#include "framework/StartupError.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/loop/DeferredQueue.h"

#include <array>
#include <exception>
#include <string>

namespace Ostrel {

namespace {

struct HookName {
    std::string_view name;
    std::uint32_t bit;
};

constexpr std::array<HookName, 9> hookNames{{
    {"OnGameStart", GameStartHook},
    {"OnStateEnter", StateEnterHook},
    {"OnInit", InitHook},
    {"OnStateExit", StateExitHook},
    {"OnGameEnd", GameEndHook},
    {"OnUpdate", UpdateHook},
    {"OnLateUpdate", LateUpdateHook},
    {"OnFixedUpdate", FixedUpdateHook},
    {"OnCustomTick", CustomTickHook},
}};

void Collect(const std::vector<StateSystem>& systems, std::string_view hook, std::vector<StateSystem>& into)
{
    into.clear();
    for (const StateSystem& entry : systems)
        if (GameState::Data::IsOverride(*entry.system, hook)) into.push_back(entry);
}

std::string DescribeSystem(const StateSystem& entry)
{
    const std::string type = ShortTypeName(typeid(*entry.system));
    if (auto* component = dynamic_cast<Platform::Component*>(Platform::ObjectTable::Resolve(entry.handle)))
        return type + " (" + component->sceneObject().Path() + ")";
    return type;
}

// Errors that say the scene, a template or a configuration asset cannot be used: a tag no active
// object carries, a reference or component that is missing, a field out of its range.
bool IsConfigurationError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Platform::DataError&) {
        return true;
    } catch (const Platform::MissingComponentError&) {
        return true;
    } catch (const Platform::NullReferenceError&) {
        return true;
    } catch (const Platform::UnknownTagError&) {
        return true;
    } catch (const StartupError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

GameState::Data::Data(const std::vector<StateSystem>& systems) { PrepareCollections(systems); }

void GameState::Data::PrepareCollections(const std::vector<StateSystem>& systems)
{
    Collect(systems, "OnGameStart", StartingSystems);
    Collect(systems, "OnStateEnter", StateEnteringSystems);
    Collect(systems, "OnInit", InitingSystems);
    Collect(systems, "OnStateExit", StateExitingSystems);
    Collect(systems, "OnGameEnd", GameEndingSystems);
    UpdatingSystems.clear();
    LateUpdatingSystems.clear();
    FixedUpdatingSystems.clear();
    TickingSystems.clear();
}

void GameState::Data::PrepareFrameCollections(const std::vector<StateSystem>& systems)
{
    Collect(systems, "OnUpdate", UpdatingSystems);
    Collect(systems, "OnLateUpdate", LateUpdatingSystems);
    Collect(systems, "OnFixedUpdate", FixedUpdatingSystems);
    Collect(systems, "OnCustomTick", TickingSystems);
}

bool GameState::Data::IsOverride(const IGameSystem& system, std::string_view methodName)
{
    for (const HookName& hook : hookNames)
        if (hook.name == methodName) return (system.GameSystemHooks() & hook.bit) != 0;
    return false;
}

GameState::GameState(GameStateID id, std::vector<StateSystem> systems, Platform::DeferredQueue* deferred)
    : id(id), systems(std::move(systems)), withSubstates{this}, deferred(deferred)
{
    Setup();
}

void GameState::Setup()
{
    std::vector<StateSystem> all;
    for (const GameState* state : withSubstates) all.insert(all.end(), state->systems.begin(), state->systems.end());
    hooks = std::make_shared<Data>(all);
    if (!deferred) {
        hooks->PrepareFrameCollections(all);
        return;
    }
    // A later Setup replaces the lists; a build still pending for the old ones then has no effect.
    std::weak_ptr<Data> pending = hooks;
    deferred->Post(
        [pending, all = std::move(all)] {
            if (auto data = pending.lock()) data->PrepareFrameCollections(all);
        },
        "hook lists of game state " + FSMProcessor<GameStateID, GameState>::KeyName(id));
}

void GameState::ContactStates(const std::vector<GameState*>& begin, const std::vector<GameState*>& end)
{
    std::vector<GameState*> spliced(begin);
    spliced.insert(spliced.end(), withSubstates.begin(), withSubstates.end());
    spliced.insert(spliced.end(), end.begin(), end.end());
    withSubstates = std::move(spliced);
    Setup();
}

bool GameState::Run(const std::vector<StateSystem> Data::*list, const char* hookName, void (IGameSystem::*hook)())
{
    // Held for the loop, so a hook that rebuilds the lists cannot free the one being walked.
    const std::shared_ptr<Data> data = hooks;
    const std::vector<StateSystem>& systemsOfHook = (*data).*list;
    std::size_t at = 0;
    try {
        for (; at < systemsOfHook.size(); ++at) {
            const StateSystem& entry = systemsOfHook[at];
            if (!Platform::ObjectTable::Resolve(entry.handle)) continue;
            (entry.system->*hook)();
        }
    } catch (...) {
        const std::string failure = std::string(hookName) + " of state " + FSMProcessor<GameStateID, GameState>::KeyName(id) +
                                    " failed in " + DescribeSystem(systemsOfHook[at]) + ": " + CurrentExceptionText();
        if (hook == &IGameSystem::OnInit && IsConfigurationError(std::current_exception())) {
            // Broken data found while setting up will not mend itself on the next frame, and the
            // systems after this one would play (and save) a half-built game.
            if (FrameworkRegistry* registry = FrameworkRegistry::Active()) registry->saveEvent.Clear();
            StartupFailure::Report(failure);
            return false;
        }
        // As a failing hook ends the rest of its loop for this call; the next call starts over.
        Platform::Log::Error(failure + "; the systems after it were skipped for this call");
        return false;
    }
    return true;
}

void GameState::GameStart() { Run(&Data::StartingSystems, "OnGameStart", &IGameSystem::OnGameStart); }
void GameState::GameEnd() { Run(&Data::GameEndingSystems, "OnGameEnd", &IGameSystem::OnGameEnd); }

void GameState::EnterState(GameStateID stateId)
{
    if (stateId != id) return;
    Init();
    Run(&Data::StateEnteringSystems, "OnStateEnter", &IGameSystem::OnStateEnter);
}

void GameState::ExitState(GameStateID stateId)
{
    if (stateId != id) return;
    Run(&Data::StateExitingSystems, "OnStateExit", &IGameSystem::OnStateExit);
}

void GameState::Init()
{
    if (inited) return;
    // Only a completed loop counts: after a failure the next entry runs the init hooks again.
    if (Run(&Data::InitingSystems, "OnInit", &IGameSystem::OnInit)) inited = true;
}

void GameState::Update() { Run(&Data::UpdatingSystems, "OnUpdate", &IGameSystem::OnUpdate); }
void GameState::LateUpdate() { Run(&Data::LateUpdatingSystems, "OnLateUpdate", &IGameSystem::OnLateUpdate); }
void GameState::FixedUpdate() { Run(&Data::FixedUpdatingSystems, "OnFixedUpdate", &IGameSystem::OnFixedUpdate); }
void GameState::CustomTick() { Run(&Data::TickingSystems, "OnCustomTick", &IGameSystem::OnCustomTick); }

} // namespace Ostrel
