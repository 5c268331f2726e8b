#pragma once

#include "framework/FSMProcessor.h"
#include "framework/FrameworkEvent.h"
#include "framework/GameState.h"
#include "framework/GameStateID.h"
#include "framework/GameSystem.h"
#include "framework/UIScreen.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneModule.h"

#include <memory>
#include <typeindex>
#include <vector>

namespace Ostrel {

// What the bootstrap and the UI registry share as their "static" state: the items to inject, the
// system registry, the six events, the state machine and the screens. It is a module of the scene,
// so it is made with the scene and goes with it: after a new game or a restart, only the new scene's
// systems, records and screens are injected, saved and opened, and nothing can call into an object
// of the scene that was unloaded. The static operations of Bootstrap and UIManager act on the
// registry of the running scene (the one made last).
class FrameworkRegistry final : public Platform::SceneModule {
public:
    explicit FrameworkRegistry(Platform::Scene& scene);
    ~FrameworkRegistry() override;

    static FrameworkRegistry& Of(Platform::Scene& scene) { return scene.Module<FrameworkRegistry>(); }
    // Null when no scene with a bootstrap or UI registry is loaded.
    static FrameworkRegistry* Active();

    struct RegisteredSystem {
        std::type_index type;
        Platform::Ref<GameSystem> system;
    };
    struct TypedScreen {
        std::type_index type;
        Platform::Ref<UIScreen> screen;
    };

    std::vector<Platform::Ref<Platform::Object>> itemsToInject;
    std::vector<RegisteredSystem> systems; // one per exact type, in registration order
    std::vector<GameStateID> launchStates;

    FrameworkEvent<> gamePreStartEvent;
    FrameworkEvent<> gameStartEvent;
    FrameworkEvent<> gameEndEvent;
    FrameworkEvent<> saveEvent;
    FrameworkEvent<GameStateID> stateEnterEvent;
    FrameworkEvent<GameStateID> stateExitEvent;

    std::shared_ptr<FSMProcessor<GameStateID, GameState>> fsm;
    std::shared_ptr<GameState> currentState;
    std::shared_ptr<GameState> lastState;
    Platform::Ref<PlayerData> playerData;
    Platform::Ref<GameData> gameData;

    std::vector<Platform::Ref<UIScreen>> uiScreens;
    std::vector<TypedScreen> uiScreensByType;

    void ResetEvents();
};

} // namespace Ostrel
