#pragma once

#include "autopilot/Pilot.h"
#include "platform/input/InputTimelinePlayer.h"

#include <iosfwd>
#include <string>

namespace Ostrel::App {

class GameSession;

// --autopilot: asks the pilot what to do a few times a second, from the state dump a tester would
// read, and plays its answer through the same scripted input a player's timeline uses. Writes a
// line per game day and the state reached to `progress`.
class AutopilotDriver {
public:
    // `stopAtFinish`: a headless run ends once the finish screen is reached; a window stays on it.
    AutopilotDriver(GameSession& session, std::ostream& progress, bool stopAtFinish);

    void BeforeFrame();
    void Finish();
    bool finished() const { return pilot.finished(); }

private:
    GameSession& session;
    std::ostream& progress;
    Autopilot::Pilot pilot;
    Platform::InputTimelinePlayer input{Platform::InputTimeline{}};
    double nextDecision = 0.0;
    bool stopAtFinish = false;
    bool trace = false; // OSTREL_PILOT_TRACE set: a line for each change of plan too
    std::string lastDoing;
};

} // namespace Ostrel::App
