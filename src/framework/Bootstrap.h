#pragma once

#include "data/ExceptionText.h"
#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "framework/FrameworkEvent.h"
#include "framework/FrameworkRegistry.h"
#include "framework/GameStateID.h"
#include "framework/GameSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Ref.h"
#include "platform/run/StateDumpSection.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Ostrel {

// The spine of the game. When the scene starts it registers the game systems, runs the installers in
// ascending Order, has the shared records injected and enters the launch states; then it forwards
// the frame update, late update and physics step to the current game state.
//
// A configuration error stops the start-up (nothing after the failing step runs) and is left in
// StartupFailure for the program to end the run with.
class Bootstrap : public Platform::Component {
    OSTREL_TYPE(Bootstrap)

public:
    // First among the game's components, right after the UI registry.
    static constexpr int ExecutionOrder = -900;

    template <class V>
    void Fields(V& v)
    {
        v("config", config);
    }

    Platform::Ref<GameConfig> config;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    // Leaves the current state and enters `id`. An id without a state throws after the exit side.
    static void ChangeGameState(GameStateID id);
    // Ends the run, saves once, clears the events and reloads the scene of that build index at the
    // end of the frame.
    static void GameRestart(int sceneIndex);
    // Raises the save event (the player data installer writes the record); nothing without one.
    static void SaveGame();
    static GameStateID GetCurrentGamestateID();
    static GameStateID GetLastGamestateID();

    // The registered system of exactly type T (a base type does not find a derived system).
    template <class T>
    static T& GetSystem()
    {
        for (const auto& entry : Registry().systems)
            if (entry.type == typeid(T) && entry.system) return static_cast<T&>(*entry.system);
        throw Platform::MissingComponentError("no active " + ShortTypeName(typeid(T)) + " is registered");
    }

    static std::vector<Platform::Ref<Platform::Object>>& itemsToInject() { return Registry().itemsToInject; }
    static FrameworkEvent<>& GamePreStartEvent() { return Registry().gamePreStartEvent; }
    static FrameworkEvent<>& GameStartEvent() { return Registry().gameStartEvent; }
    static FrameworkEvent<>& GameEndEvent() { return Registry().gameEndEvent; }
    static FrameworkEvent<>& SaveEvent() { return Registry().saveEvent; }
    static FrameworkEvent<GameStateID>& StateEnterEvent() { return Registry().stateEnterEvent; }
    static FrameworkEvent<GameStateID>& StateExitEvent() { return Registry().stateExitEvent; }
    static void ResetEvent();

    // The records picked out of the items to inject at start-up.
    static PlayerData& PlayerDataRecord();
    static GameData& GameDataRecord();

    // The running scene's registry; an error when no scene with a bootstrap is loaded.
    static FrameworkRegistry& Registry();

    void ProcessInstallers();
    void LaunchStates();

private:
    void RunStartup();
    void RegisterSystems();
    GameState& CurrentStateForFrame() const;

    std::unique_ptr<GameData> gameData; // this run's GameData lives as long as the bootstrap
    FrameworkRegistry* registry = nullptr; // of this bootstrap's scene, which outlives it
    Platform::StateDumpSection stateDump; // --dump-state "state": the current game state
};

} // namespace Ostrel
