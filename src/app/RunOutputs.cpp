/*
 * Does the work around a run's frames: feeds scripted or autopilot input before each one, stops on
 * a failed start-up, and at the end dumps the state, closes the game and collects save timings.
 * RunWindowed writes the dump before EndGameAndCheckSaved, which takes the scene down.
 */
#include "app/RunOutputs.h"

#include "app/AutopilotDriver.h"
#include "app/GameSession.h"
#include "framework/StartupError.h"
#include "platform/core/Errors.h"
#include "platform/services/SqliteKeyValueStore.h"

#include <fstream>

namespace Ostrel::App {

void WriteStateDump(const Options& options, GameSession& session)
{
    if (!options.dumpState) return;
    std::ofstream file(*options.dumpState, std::ios::trunc);
    if (!file) throw Platform::EngineError("cannot write the state dump " + options.dumpState->string());
    file << session.DumpState().dump(2) << "\n";
    if (!file) throw Platform::EngineError("cannot write the state dump " + options.dumpState->string());
}

RunInput::RunInput(const Options& options, GameSession& owner, std::ostream& progress) : session(owner)
{
    if (options.autopilot) autopilot = std::make_unique<AutopilotDriver>(session, progress, options);
    if (!options.input) return;
    player = std::make_unique<Platform::InputTimelinePlayer>(Platform::InputTimeline::Load(options.input->string()));
    // The locator keeps this, so the RunInput must stay at its address while the player can call
    // it.
    player->SetPlayerLocator([this]() -> std::optional<glm::vec3> { return session.PlayerPosition(); });
}

// Defined here because the header only declares AutopilotDriver, and unique_ptr needs the full
// type to delete it.
RunInput::~RunInput() = default;

void RunInput::AfterRun()
{
    if (autopilot) autopilot->Finish();
}

void RunInput::BeforeFrame()
{
    if (autopilot) autopilot->BeforeFrame();
    if (!player) return;
    Platform::Engine& engine = session.engine();
    if (Platform::Scene* scene = engine.sceneOrNull()) player->Update(*scene, engine.clock().runTime);
}

void EndGameAndCheckSaved(GameSession& session, RunStats& stats)
{
    // Game time is read before EndGame and the save times after it, so saves made while the scene
    // goes are counted.
    stats.gameSeconds = session.engine().clock().time;
    session.EndGame();
    // The scene's last saves are in: the store has seen every one of the run.
    if (const auto* store = dynamic_cast<const Platform::SqliteKeyValueStore*>(&session.store())) {
        const Platform::WriteTimes& times = store->writeTimes();
        stats.saves = times.count();
        stats.saveP99Seconds = times.Percentile(0.99);
        stats.saveLongestSeconds = times.longest();
        // No saves give a mean of 0 instead of a division by zero; 4 saves taking 0.02 s in all
        // give 0.005 s.
        stats.saveMeanSeconds = times.count() > 0 ? times.sum() / static_cast<double>(times.count()) : 0.0;
    }
    // The stats are filled by now, so the caller has them even when this throws.
    if (const auto& unsaved = session.control().unsavedChanges())
        throw Platform::EngineError("the game ended with progress it could not save (" + *unsaved +
                                    "); the last saved game in " + session.dataFolder().string() + " is older");
}

void ThrowIfStartupFailed()
{
    if (const auto& failure = StartupFailure::Current()) throw Platform::EngineError(*failure);
}

} // namespace Ostrel::App
