#pragma once

#include "autopilot/Pilot.h"
#include "platform/input/InputTimelinePlayer.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace Ostrel::App {

class GameSession;
struct Options;

// --autopilot: asks the pilot what to do a few times a second, from the state dump a tester would
// read, and plays its answer through the same scripted input a player's timeline uses. Writes a
// line per game day and the state reached to `progress`. With --autopilot-days it presses the
// finish screen's "New game" and plays again until that many game days have passed; with --stats
// each day's line also says how fast the game ran by day and by night and how much memory it held.
class AutopilotDriver {
public:
    // A headless run ends once the finish screen is reached (with --autopilot-days, once the days
    // are played); a window stays on it.
    AutopilotDriver(GameSession& session, std::ostream& progress, const Options& options);

    void BeforeFrame();
    void Finish();
    bool finished() const { return pilot.finished(); }

private:
    struct Pace {
        double gameSeconds = 0.0;
        double cpuSeconds = 0.0;
        double Speed() const { return cpuSeconds > 0.0 ? gameSeconds / cpuSeconds : 0.0; }
    };
    void Measure(const Autopilot::GameView& view);
    void CountDay(const Autopilot::GameView& view);
    std::string Figures();
    void PlayAgain(double now);

    GameSession& session;
    std::ostream& progress;
    Autopilot::Pilot pilot;
    Platform::InputTimelinePlayer input{Platform::InputTimeline{}};
    double nextDecision = 0.0;
    double nextLookAround = 0.0;
    int lookedAroundOnDay = -1;
    Autopilot::GameView lastLookAround; // what changes slowly, as last looked over (see GameView::Parts)
    bool stopAtFinish = false;
    bool stats = false;
    std::optional<int> daysWanted;
    int daysPlayed = 0;
    int games = 1;
    int lastDay = -1;
    double newGamePressedAt = -1.0;
    bool trace = false; // OSTREL_PILOT_TRACE set: a line for each change of plan too
    std::string lastDoing;
    // Speed (game time per processor time), by day and by night, since the last day's line and
    // over the whole run.
    std::optional<double> lastCpu;
    double lastGameTime = 0.0;
    Pace dayPace, nightPace, runDay, runNight;
};

} // namespace Ostrel::App
