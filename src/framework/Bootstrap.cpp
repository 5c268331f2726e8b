/*
 * Runs the start-up of a scene and then drives its current game state frame by frame. Start finds
 * the scene's registry and calls RunStartup, whose numbered steps depend on their order: systems
 * and installers fill the registry, the records are picked out of it, and only then are the events
 * raised and the launch states entered. The static methods work on the active registry, while the
 * start-up and the frame calls use the one this bootstrap stored in Start.
 */
#include "framework/Bootstrap.h"

#include "data/ExceptionText.h"
#include "data/records/PlayerData.h"
#include "framework/Installer.h"
#include "framework/StartupError.h"
#include "platform/core/Scene.h"
#include "platform/loop/Engine.h"
#include "platform/run/StateDump.h"

#include <algorithm>

namespace Ostrel {

namespace {

// Compares the dynamic type, so an object of a class derived from T is not found. Empty references
// are skipped, and the first match in list order wins.
template <class T>
T* FirstOfExactType(const std::vector<Platform::Ref<Platform::Object>>& items)
{
    for (const auto& item : items) {
        Platform::Object* object = item.Get();
        if (object && typeid(*object) == typeid(T)) return static_cast<T*>(object);
    }
    return nullptr;
}

} // namespace

FrameworkRegistry& Bootstrap::Registry()
{
    if (FrameworkRegistry* registry = FrameworkRegistry::Active()) return *registry;
    throw Platform::EngineError("no bootstrap is running: no scene with a Bootstrap is loaded");
}

void Bootstrap::Start()
{
    registry = &FrameworkRegistry::Of(scene());
    // The callback captures nothing and looks up the active registry on every call, so it never
    // holds on to a finished scene. It yields a JSON null until a state is current.
    stateDump = Platform::StateDumpSection(services().Get<Platform::StateDump>(), "state", []() -> nlohmann::ordered_json {
        FrameworkRegistry* active = FrameworkRegistry::Active();
        if (!active || !active->currentState) return nullptr;
        return FSMProcessor<GameStateID, GameState>::KeyName(active->currentState->ID());
    });
    try {
        RunStartup();
    } catch (...) {
        // Steps that had completed before the exception are not rolled back.
        StartupFailure::Report("Start-up of scene " + scene().name() + " failed: " + CurrentExceptionText());
    }
}

void Bootstrap::RunStartup()
{
    FrameworkRegistry& registry = *this->registry;
    // 1.
    registry.itemsToInject.emplace_back(config.Get());
    gameData = std::make_unique<GameData>();
    registry.itemsToInject.emplace_back(gameData.get());
    // 2.
    RegisterSystems();
    // 3.
    ProcessInstallers();
    // 4.
    registry.gameData = FirstOfExactType<GameData>(registry.itemsToInject);
    // This lookup can only follow ProcessInstallers, because the PlayerData is expected from an
    // installer.
    registry.playerData = FirstOfExactType<PlayerData>(registry.itemsToInject);
    if (!registry.gameData) throw StartupError("no GameData among the items to inject");
    if (!registry.playerData) {
        throw StartupError("no PlayerData among the items to inject: the scene needs a PlayerDataInstaller");
    }
    // 5. Injection runs here (subscribed by the InjectionsInstaller).
    registry.gamePreStartEvent.Raise();
    // 6.
    registry.gameStartEvent.Raise();
    // 7.
    LaunchStates();
}

void Bootstrap::RegisterSystems()
{
    registry->systems.clear();
    for (GameSystem* system : scene().FindObjectsOfType<GameSystem>()) {
        // The key is the dynamic type, the same one GetSystem compares. A system and another
        // derived from it can therefore both register, but two of one class stop the start-up.
        const std::type_index type(typeid(*system));
        for (const auto& entry : registry->systems) {
            if (entry.type == type) {
                throw StartupError("two systems of type " + std::string(system->GetTypeInfo().name) + ": " +
                                   entry.system->sceneObject().Path() + " and " + system->sceneObject().Path());
            }
        }
        registry->systems.push_back({type, system});
    }
}

void Bootstrap::ProcessInstallers()
{
    std::vector<Installer*> installers = scene().FindObjectsOfType<Installer>();
    // The stable sort keeps installers of equal Order in the sequence the scene returned them.
    std::stable_sort(installers.begin(), installers.end(),
                     [](const Installer* a, const Installer* b) { return a->Order() < b->Order(); });
    std::vector<Platform::Ref<Installer>> order(installers.begin(), installers.end());
    for (const auto& installer : order) installer->Process();
}

void Bootstrap::LaunchStates()
{
    // Iterates over a copy, so entering a state may change the registry's list without disturbing
    // the loop. With launch states A and B, A is entered and then left for B, which ends with B
    // current and A as the last state.
    const std::vector<GameStateID> launch = registry->launchStates;
    for (GameStateID id : launch) ChangeGameState(id);
}

void Bootstrap::ChangeGameState(GameStateID id)
{
    FrameworkRegistry& registry = Registry();
    if (!registry.fsm) throw Platform::EngineError("ChangeGameState before the state machine was built");
    // The first change has no state to leave: no exit event is raised and lastState stays null, so
    // GetLastGamestateID still throws after it.
    if (registry.currentState) {
        registry.stateExitEvent.Raise(registry.currentState->ID());
        registry.lastState = registry.currentState;
    }
    registry.fsm->ChangeState(id);
    registry.stateEnterEvent.Raise(id);
    // Updated last, so while the machine changes state and the enter event runs,
    // GetCurrentGamestateID still answers with the state being left. Enter listeners should use
    // the id they are given.
    registry.currentState = registry.fsm->CurrentState();
}

void Bootstrap::GameRestart(int sceneIndex)
{
    FrameworkRegistry& registry = Registry();
    Platform::Engine* engine = registry.scene().engine();
    // Checked before anything is raised, so a missing engine leaves the run unsaved and its events
    // untouched.
    if (!engine) throw Platform::EngineError("GameRestart needs a running engine");
    // The end event and the save must both come before ResetEvent, which clears the events they
    // rely on.
    registry.gameEndEvent.Raise();
    SaveGame();
    ResetEvent();
    engine->LoadScene(sceneIndex);
}

void Bootstrap::SaveGame()
{
    if (FrameworkRegistry* registry = FrameworkRegistry::Active()) registry->saveEvent.Raise();
}

GameStateID Bootstrap::GetCurrentGamestateID()
{
    const auto& state = Registry().currentState;
    if (!state) throw Platform::EngineError("no game state has been entered yet");
    return state->ID();
}

GameStateID Bootstrap::GetLastGamestateID()
{
    const auto& state = Registry().lastState;
    if (!state) throw Platform::EngineError("no game state has been left yet");
    return state->ID();
}

void Bootstrap::ResetEvent() { Registry().ResetEvents(); }

// Both records can be used only after step 4 of RunStartup has picked them out; installers run
// before that.
PlayerData& Bootstrap::PlayerDataRecord() { return *Registry().playerData; }
GameData& Bootstrap::GameDataRecord() { return *Registry().gameData; }

GameState& Bootstrap::CurrentStateForFrame() const
{
    // The registry pointer is null until Start has run, which is treated like having no current
    // state.
    const auto& state = registry ? registry->currentState : nullptr;
    if (!state) throw Platform::EngineError("no game state is current");
    return *state;
}

void Bootstrap::Update() { CurrentStateForFrame().Update(); }
void Bootstrap::LateUpdate() { CurrentStateForFrame().LateUpdate(); }
void Bootstrap::FixedUpdate() { CurrentStateForFrame().FixedUpdate(); }

} // namespace Ostrel
