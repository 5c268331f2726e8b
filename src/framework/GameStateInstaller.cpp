/*
 * Builds the scene's state machine at start-up. Process creates a state from each component, adds
 * it to the machine and subscribes it to the machine's and the registry's events, then splices in
 * shared states. The finished machine and the launch list go to the scene's registry at the end,
 * so a StartupError on the way leaves both unset there.
 */
#include "framework/GameStateInstaller.h"

#include "framework/FrameworkRegistry.h"
#include "framework/GameStateComponent.h"
#include "framework/StartupError.h"
#include "platform/core/Scene.h"

namespace Ostrel {

namespace {

std::string NameOf(GameStateID id) { return GameStateInstaller::Machine::KeyName(id); }

} // namespace

void GameStateInstaller::Process()
{
    const std::vector<GameStateID> launch = useArray ? gameStatesOrder : std::vector<GameStateID>{firstGameState};

    const std::vector<GameStateComponent*> setupers = scene().FindObjectsOfType<GameStateComponent>();
    std::map<GameStateID, std::shared_ptr<GameState>> states;
    std::map<GameStateID, GameStateComponent*> owners;
    for (GameStateComponent* setuper : setupers) {
        // When the id is taken, emplace keeps the first entry, so `it` still points to the earlier
        // component and the message can name both.
        auto [it, added] = owners.emplace(setuper->ID(), setuper);
        if (!added) {
            throw StartupError("two game states with id " + NameOf(setuper->ID()) + ": " +
                               it->second->sceneObject().Path() + " and " + setuper->sceneObject().Path());
        }
        states.emplace(setuper->ID(), setuper->CreateState());
    }

    InitializeFSM(setupers, states);
    // Runs once the machine holds every state, so a component may list a shared state that was
    // found after it.
    HandleSharedStates(setupers);

    FrameworkRegistry& registry = FrameworkRegistry::Of(scene());
    registry.launchStates = launch;
    registry.fsm = fsm;
}

void GameStateInstaller::InitializeFSM(const std::vector<GameStateComponent*>& setupers,
                                       const std::map<GameStateID, std::shared_ptr<GameState>>& statesDictionary)
{
    fsm = std::make_shared<Machine>();
    for (GameStateComponent* setuper : setupers) {
        const auto& state = statesDictionary.at(setuper->ID());
        fsm->AddState(setuper->ID(), state);
        SubscribeStateToEvents(state);
    }
}

void GameStateInstaller::HandleSharedStates(const std::vector<GameStateComponent*>& setupers)
{
    for (GameStateComponent* setuper : setupers) {
        if (!setuper->UseAdditionalStates()) continue;
        auto lookUp = [&](const std::vector<GameStateID>& ids) {
            std::vector<GameState*> found;
            for (GameStateID id : ids) {
                try {
                    // A raw pointer is enough here, since the machine keeps the state alive.
                    found.push_back(fsm->GetState(id).get());
                } catch (const Platform::ArgumentError&) {
                    throw StartupError(setuper->sceneObject().Path() + " lists the shared state " + NameOf(id) +
                                       ", but no GameStateComponent has that id");
                }
            }
            return found;
        };
        const std::vector<GameState*> begin = lookUp(setuper->AdditionalStatesInTheBegining());
        const std::vector<GameState*> end = lookUp(setuper->AdditionalStatesInTheEnd());
        // With begin {Settings} on Game, the Settings systems run before Game's own.
        fsm->GetState(setuper->ID())->ContactStates(begin, end);
    }
}

void GameStateInstaller::SubscribeStateToEvents(const std::shared_ptr<GameState>& state)
{
    // Every state hears every change and drops ids other than its own.
    fsm->OnStateEnter.Add([state](GameStateID id) { state->EnterState(id); });
    fsm->OnStateExit.Add([state](GameStateID id) { state->ExitState(id); });
    // These two events reach all states, not just the current one, so a system whose state is
    // shared by two others gets OnGameStart three times per raise.
    FrameworkRegistry::Of(scene()).gameStartEvent.Add([state] { state->GameStart(); });
    FrameworkRegistry::Of(scene()).gameEndEvent.Add([state] { state->GameEnd(); });
}

} // namespace Ostrel
