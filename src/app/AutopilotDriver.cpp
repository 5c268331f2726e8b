#include "app/AutopilotDriver.h"

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "autopilot/GameView.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ostream>
#include <sstream>

namespace Ostrel::App {

namespace {

// Resident memory now and at its peak, in MB, as the kernel counts them (0 where it does not say).
std::pair<double, double> ResidentMemory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    double now = 0.0, peak = 0.0;
    while (std::getline(status, line)) {
        auto kilobytes = [&](const char* key, double& out) {
            if (line.rfind(key, 0) == 0) out = std::strtod(line.c_str() + std::char_traits<char>::length(key), nullptr) / 1024.0;
        };
        kilobytes("VmRSS:", now);
        kilobytes("VmHWM:", peak);
    }
    return {now, peak};
}

// Processor time the process has used, in seconds: on a shared machine it says what one core
// does, where wall time would say how busy the machine was.
double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string Speed(double value)
{
    std::ostringstream text;
    // A window run counts the renderer's threads too and plays at the game's own speed, so its
    // figure is below one and needs its decimals.
    text.precision(value < 10.0 ? 2 : 0);
    text << std::fixed << value << "x";
    return text.str();
}

} // namespace

AutopilotDriver::AutopilotDriver(GameSession& owner, std::ostream& out, const Options& options)
    : session(owner), progress(out), stopAtFinish(options.headless), stats(options.stats), daysWanted(options.autopilotDays)
{
    trace = std::getenv("OSTREL_PILOT_TRACE") != nullptr;
    input.SetPlayerLocator([this]() -> std::optional<glm::vec3> { return session.PlayerPosition(); });
}

void AutopilotDriver::Measure(const Autopilot::GameView& view)
{
    const double cpu = CpuSeconds();
    const double game = session.engine().clock().time;
    if (lastCpu) {
        Pace& pace = view.isDay ? dayPace : nightPace;
        Pace& run = view.isDay ? runDay : runNight;
        const double cpuSpent = cpu - *lastCpu;
        pace.gameSeconds += game - lastGameTime;
        pace.cpuSeconds += cpuSpent;
        run.gameSeconds += game - lastGameTime;
        run.cpuSeconds += cpuSpent;
    }
    lastCpu = cpu;
    lastGameTime = game;
}

std::string AutopilotDriver::Figures()
{
    const auto [now, peak] = ResidentMemory();
    std::ostringstream line;
    line.precision(1);
    line << std::fixed << "; game s per CPU s " << Speed(dayPace.Speed()) << " by day, " << Speed(nightPace.Speed()) << " by night; memory "
         << now << " MB, peak " << peak << " MB";
    dayPace = {};
    nightPace = {};
    return line.str();
}

void AutopilotDriver::CountDay(const Autopilot::GameView& view)
{
    // A day has passed when the clock's day goes one up; a new game starting again at its first
    // day adds none.
    if (lastDay >= 1 && view.day == lastDay + 1) ++daysPlayed;
    lastDay = view.day;
}

void AutopilotDriver::PlayAgain(double now)
{
    Platform::InputEvent press;
    press.at = now;
    press.kind = Platform::InputEvent::Kind::UiButton;
    press.name = "New game";
    input.Push(std::move(press));
    newGamePressedAt = now;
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
        bool lookAround = now + 1e-9 >= nextLookAround;
        Autopilot::GameView view = Autopilot::GameView::From(session.DumpState(Autopilot::GameView::Parts(lookAround)));
        // A new day (its progress line counts the buildings) or a level not yet seen is looked at
        // at once.
        if (!lookAround && (view.day != lookedAroundOnDay || !lastLookAround.LevelSeen())) {
            lookAround = true;
            view = Autopilot::GameView::From(session.DumpState(Autopilot::GameView::Parts(true)));
        }
        if (lookAround) lookedAroundOnDay = view.day;
        // Between looks around, the slow parts of the last look stand in; either way they are kept
        // for the next decisions once this one is done.
        if (lookAround) nextLookAround = now + Autopilot::Pilot::LookAroundInterval;
        else view.SwapLookAround(lastLookAround);
        if (stats) Measure(view);
        CountDay(view);
        const bool moreDays = daysWanted && daysPlayed < *daysWanted;
        if (moreDays && newGamePressedAt >= 0.0 && view.state != "Finish") {
            // The new game has begun: a fresh pilot plays it from its first step.
            pilot = Autopilot::Pilot{};
            newGamePressedAt = -1.0;
            nextLookAround = now; // a new level
            ++games;
        }
        for (Platform::InputEvent& event : pilot.Decide(view, now)) input.Push(std::move(event));
        // After the decision, so the line says what the pilot has set out to do this day.
        if (std::optional<std::string> line = pilot.DayLine(view)) {
            progress << "autopilot: ";
            if (daysWanted) progress << "game " << games << ", " << daysPlayed << " days played, ";
            progress << *line << (stats ? Figures() : std::string()) << "\n";
        }
        if (pilot.finished() && moreDays && (newGamePressedAt < 0.0 || now - newGamePressedAt > 5.0)) PlayAgain(now);
        // A headless run ends at the finish, or once the days asked for have been played.
        if (stopAtFinish && ((pilot.finished() && !daysWanted) || (daysWanted && !moreDays))) session.control().RequestQuit(0);
        if (trace && pilot.doing() != lastDoing) {
            lastDoing = pilot.doing();
            progress << "autopilot:   at " << now << " s, standing at (" << view.player.x << ", " << view.player.y
                     << "): " << lastDoing << "\n";
        }
        view.SwapLookAround(lastLookAround);
    }
    input.Update(*scene, now);
}

void AutopilotDriver::Finish()
{
    const Autopilot::GameView view = Autopilot::GameView::From(session.DumpState());
    progress << "autopilot: " << (pilot.finished() ? "reached the finish" : "stopped before the finish") << " at game time "
             << session.engine().clock().time << " s, day " << view.day << ": " << pilot.Summary(view) << "\n";
    if (daysWanted) progress << "autopilot: " << games << " games, " << daysPlayed << " game days played\n";
    if (stats)
        progress << "autopilot: game seconds per CPU second over the run " << Speed(runDay.Speed()) << " by day (" << runDay.gameSeconds << " game s), "
                 << Speed(runNight.Speed()) << " by night (" << runNight.gameSeconds << " game s)\n";
}

} // namespace Ostrel::App
