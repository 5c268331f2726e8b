#include "progression/FinishSystem.h"

#include "data/StoreKeys.h"
#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"
#include "framework/ScreenNotice.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/loop/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Analytics.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/StorageError.h"
#include "platform/ui/Button.h"
#include "progression/FinishSummary.h"
#include "progression/WorldPause.h"

namespace Ostrel {

void FinishSystem::OnInit()
{
    if (!newGameButton) throw Platform::DataError(Path() + ".newGameButton is not set");
    if (!continueButton) throw Platform::DataError(Path() + ".continueButton is not set");
    Platform::Ref<FinishSystem> self(this);
    newGameListener = newGameButton->AddListener([self] {
        if (self) self->NewGame();
    });
    continueListener = continueButton->AddListener([self] {
        if (self) self->Continue();
    });
}

void FinishSystem::OnStateEnter()
{
    if (screen && player) screen->ShowSummary(FinishSummary::From(*player));
}

void FinishSystem::Continue()
{
    services().Get<Platform::Analytics>().DesignEvent("Continue Game", 0.0f);
    if (game->finishFx) game->finishFx->Stop();
    scene().Module<WorldPause>().Resume();
    Bootstrap::ChangeGameState(GameStateID::Game);
}

void FinishSystem::NewGame()
{
    Platform::Engine* engine = scene().engine();
    if (!engine) throw Platform::EngineError(Path() + ": a new game needs a running engine to load the first scene");
    services().Get<Platform::Analytics>().ProgressEvent(Platform::ProgressKind::LevelCompleted);
    Platform::KeyValueStore& store = services().Get<Platform::KeyValueStore>();
    // The settings are the player's, not the run's: a new game keeps them.
    const std::optional<std::string> settings = store.GetString(StoreKeys::Settings);
    try {
        store.DeleteAll();
        if (settings) store.SetString(StoreKeys::Settings, *settings);
    } catch (const Platform::StorageError& error) {
        // The old game is still whole and still saving; the player can press again.
        Platform::Log::Warning(std::string("A new game could not be started: the store refused the wipe (") + error.what() + ")");
        ScreenNotice::Show(scene(), std::string(NewGameRefusedNotice));
        return;
    }
    // From the wipe until the first scene has started again nothing may write the old record back
    // (a piece landing or a hit later in this frame, a teardown that saves).
    Bootstrap::SaveEvent().Clear();
    engine->LoadScene(FirstSceneIndex);
}

void FinishSystem::OnDestroy()
{
    if (newGameButton && newGameListener) newGameButton->RemoveListener(newGameListener);
    if (continueButton && continueListener) continueButton->RemoveListener(continueListener);
}

} // namespace Ostrel
