#pragma once

#include "app/CommandLine.h"
#include "app/RunLoop.h"
#include "platform/input/InputTimelinePlayer.h"

#include <iosfwd>
#include <memory>

namespace Ostrel::App {

class AutopilotDriver;
class GameSession;

// Writes --dump-state, if asked; throws naming the file when it cannot be written.
void WriteStateDump(const Options& options, GameSession& session);

// A scene whose start-up failed (a configuration error, a saved level that does not fit the scene)
// leaves its reason behind; the run ends there with that message and exit code 1.
void ThrowIfStartupFailed();

// Ends the game (its scene goes, and may still save on the way), then throws naming the reason
// when the run leaves progress the store refused, so the run exits 1 and says so.
// `stats` gets the game time played and how long the store took to save.
void EndGameAndCheckSaved(GameSession& session, RunStats& stats);

// Scripted input from --input: the timeline is read and checked when the run is set up (a bad file
// fails before the first frame) and fed to the scene's input before every frame.
// With --autopilot the input comes from the pilot instead, and its progress goes to `progress`.
class RunInput {
public:
    RunInput(const Options& options, GameSession& session, std::ostream& progress);
    ~RunInput();
    void BeforeFrame();
    // After the last frame: the autopilot says what it reached.
    void AfterRun();

private:
    GameSession& session;
    std::unique_ptr<Platform::InputTimelinePlayer> player;
    std::unique_ptr<AutopilotDriver> autopilot;
};

} // namespace Ostrel::App
