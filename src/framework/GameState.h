#pragma once

#include "framework/GameStateID.h"
#include "framework/IGameSystem.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Ostrel::Platform {
class DeferredQueue;
}

namespace Ostrel {

// A system as a state holds it: the hook interface and the handle of its component, checked before
// every call so a destroyed system is never called.
struct StateSystem {
    IGameSystem* system = nullptr;
    Platform::Handle handle;
};

// One game state: its own systems, the shared states spliced around it, and the per-hook lists built
// from all of them.
class GameState {
public:
    // The systems that implement each hook, in collection order. The five start, enter, init, exit
    // and end lists are filled at once; the four frame lists stay empty until the deferred half of
    // the build has run (on the engine's deferred queue at the end of the frame, or at once without
    // one), so a freshly built state calls no frame hook in the frame in which it was built.
    class Data {
    public:
        explicit Data(const std::vector<StateSystem>& systems);

        void PrepareCollections(const std::vector<StateSystem>& systems);
        // The deferred half: fills the four frame lists.
        void PrepareFrameCollections(const std::vector<StateSystem>& systems);

        // Whether the system's class implements the hook of that name ("OnUpdate").
        static bool IsOverride(const IGameSystem& system, std::string_view methodName);

        std::vector<StateSystem> StartingSystems;
        std::vector<StateSystem> StateEnteringSystems;
        std::vector<StateSystem> InitingSystems;
        std::vector<StateSystem> UpdatingSystems;
        std::vector<StateSystem> LateUpdatingSystems;
        std::vector<StateSystem> FixedUpdatingSystems;
        std::vector<StateSystem> TickingSystems;
        std::vector<StateSystem> StateExitingSystems;
        std::vector<StateSystem> GameEndingSystems;
    };

    GameState(GameStateID id, std::vector<StateSystem> systems, Platform::DeferredQueue* deferred);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    GameStateID ID() const { return id; }
    const std::vector<StateSystem>& Systems() const { return systems; }
    // The states whose systems this state runs, in order; just this one unless shared states were
    // spliced in. Only read while the machine that owns them all is being built.
    const std::vector<GameState*>& StatesIncludingSubstates() const { return withSubstates; }
    const Data& data() const { return *hooks; }
    bool isInited() const { return inited; }

    void GameStart();
    void GameEnd();
    // Both react only to this state's own id.
    void EnterState(GameStateID stateId);
    void ExitState(GameStateID stateId);
    void Init();

    void Update();
    void LateUpdate();
    void FixedUpdate();
    void CustomTick();

    // Rebuilds the hook lists from the systems of StatesIncludingSubstates.
    void Setup();
    // Runs the systems of `begin` before this state's and those of `end` after them; one level
    // deep (their own shared states are not pulled in) and without removing duplicates.
    void ContactStates(const std::vector<GameState*>& begin, const std::vector<GameState*>& end);

private:
    // False when a hook failed (logged) and the rest of the loop was skipped.
    bool Run(const std::vector<StateSystem> Data::*list, const char* hookName, void (IGameSystem::*hook)());

    GameStateID id;
    std::vector<StateSystem> systems;
    std::vector<GameState*> withSubstates;
    std::shared_ptr<Data> hooks;
    Platform::DeferredQueue* deferred;
    bool inited = false;
};

} // namespace Ostrel
