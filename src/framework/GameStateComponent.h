#pragma once

#include "framework/GameState.h"
#include "framework/GameStateID.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace Ostrel {

// Declares one game state in the scene: the systems under it in the hierarchy, in hierarchy order,
// are the state's own systems.
class GameStateComponent : public Platform::Component {
    OSTREL_TYPE(GameStateComponent)

public:
    template <class V>
    void Fields(V& v)
    {
        v("id", id);
        v("useAdditionalStates", useAdditionalStates);
        v("additionalStatesInTheBegining", additionalStatesInTheBegining);
        v("additionalStatesInTheEnd", additionalStatesInTheEnd);
    }

    GameStateID ID() const { return id; }
    bool UseAdditionalStates() const { return useAdditionalStates; }
    const std::vector<GameStateID>& AdditionalStatesInTheBegining() const { return additionalStatesInTheBegining; }
    const std::vector<GameStateID>& AdditionalStatesInTheEnd() const { return additionalStatesInTheEnd; }

    // Builds a new state from the hierarchy and caches it.
    std::shared_ptr<GameState> CreateState();
    // The cached state, built on first call.
    std::shared_ptr<GameState> GetState();
    // Depth first from `target`, itself first: the first IGameSystem component of each object,
    // inactive objects and nested state components included.
    static void GetSystemsRecursively(std::vector<StateSystem>& list, Platform::SceneObject& target);

    GameStateID id = GameStateID::Loading;
    bool useAdditionalStates = false;
    std::vector<GameStateID> additionalStatesInTheBegining; // shared states run before this one's systems
    std::vector<GameStateID> additionalStatesInTheEnd;      // and after them

private:
    std::shared_ptr<GameState> state;
};

} // namespace Ostrel
