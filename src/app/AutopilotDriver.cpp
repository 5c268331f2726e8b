#include "app/AutopilotDriver.h"

#include "app/GameSession.h"
#include "autopilot/GameView.h"

#include <cstdlib>
#include <ostream>

namespace Ostrel::App {

AutopilotDriver::AutopilotDriver(GameSession& owner, std::ostream& out, bool stop)
    : session(owner), progress(out), stopAtFinish(stop)
{
    trace = std::getenv("OSTREL_PILOT_TRACE") != nullptr;
    input.SetPlayerLocator([this]() -> std::optional<glm::vec3> { return session.PlayerPosition(); });
}

void AutopilotDriver::BeforeFrame()
{
    Platform::Engine& engine = session.engine();
    Platform::Scene* scene = engine.sceneOrNull();
    if (!scene) return;
    // Run time, like the input timeline: it goes on while the game holds its world still (the finish
    // screen), so a decision can press the screen's buttons.
    const double now = engine.clock().runTime;
    if (now + 1e-9 >= nextDecision) {
        nextDecision = now + Autopilot::Pilot::DecisionInterval;
        const Autopilot::GameView view = Autopilot::GameView::From(session.DumpState());
        if (std::optional<std::string> line = pilot.DayLine(view)) progress << "autopilot: " << *line << "\n";
        for (Platform::InputEvent& event : pilot.Decide(view, now)) input.Push(std::move(event));
        if (stopAtFinish && pilot.finished()) session.control().RequestQuit(0);
        if (trace && pilot.doing() != lastDoing) {
            lastDoing = pilot.doing();
            progress << "autopilot:   at " << now << " s, standing at (" << view.player.x << ", " << view.player.y
                     << "): " << lastDoing << "\n";
        }
    }
    input.Update(*scene, now);
}

void AutopilotDriver::Finish()
{
    const Autopilot::GameView view = Autopilot::GameView::From(session.DumpState());
    progress << "autopilot: " << (pilot.finished() ? "reached the finish" : "stopped before the finish") << " at game time "
             << session.engine().clock().time << " s, day " << view.day << ": " << pilot.Summary(view) << "\n";
}

} // namespace Ostrel::App
