#pragma once

#include "framework/FSMProcessor.h"
#include "framework/GameState.h"
#include "framework/GameStateID.h"
#include "framework/Installer.h"

#include <map>
#include <memory>
#include <vector>

namespace Ostrel {

class GameStateComponent;

// Builds one game state per GameStateComponent of the scene and the state machine over them, splices
// in the shared states, and sets the launch list.
class GameStateInstaller : public Installer {
    OSTREL_TYPE(GameStateInstaller)

public:
    using Machine = FSMProcessor<GameStateID, GameState>;

    template <class V>
    void Fields(V& v)
    {
        v("useArray", useArray);
        v("firstGameState", firstGameState);
        v("gameStatesOrder", gameStatesOrder);
    }

    int Order() const override { return 1; }
    void Process() override;

    void InitializeFSM(const std::vector<GameStateComponent*>& setupers,
                       const std::map<GameStateID, std::shared_ptr<GameState>>& statesDictionary);
    void HandleSharedStates(const std::vector<GameStateComponent*>& setupers);
    void SubscribeStateToEvents(const std::shared_ptr<GameState>& state);

    bool useArray = false;
    GameStateID firstGameState = GameStateID::Loading;
    std::vector<GameStateID> gameStatesOrder; // the launch list when useArray is set

    std::shared_ptr<Machine> fsm;
};

} // namespace Ostrel
