/*
 * Turns the arguments into one run of the program and its exit code. Parsing comes first; help,
 * version and the save commands then answer at once and return, while a play run goes through the
 * windowed or the headless loop. The run context carries the options, the streams and the start
 * time into that loop and brings back the figures that are printed at the end when stats were
 * asked for.
 */
#include "app/App.h"

#include "app/AssetFolder.h"
#include "app/CommandLine.h"
#include "app/RunLoop.h"
#include "app/SaveCommand.h"
#include "platform/core/StartupTrace.h"

#include <SDL.h>

#include <iostream>
#include <variant>

namespace Ostrel::App {

namespace {

void ReportStats(const RunContext& context)
{
    const RunStats& s = context.stats;
    // A run with no measured wall time reports 0 FPS instead of dividing by zero.
    double fps = s.wallSeconds > 0.0 ? static_cast<double>(s.frames) / s.wallSeconds : 0.0;
    context.err << "ostrel: " << s.frames << " frames in " << s.wallSeconds << " s (" << fps << " FPS); first frame "
                << s.firstFrameSeconds * 1000.0 << " ms after start";
    if (s.drawCalls > 0) context.err << "; last frame " << s.drawCalls << " draw calls, " << s.triangles << " triangles";
    context.err << "\n";
    if (s.saves > 0) {
        const double minutes = s.gameSeconds / 60.0;
        context.err << "ostrel: " << s.saves << " saves in " << minutes << " game minutes ("
                    << (minutes > 0.0 ? static_cast<double>(s.saves) / minutes : 0.0) << " per game minute); save time mean "
                    << s.saveMeanSeconds * 1000.0 << " ms, 99th percentile " << s.saveP99Seconds * 1000.0 << " ms, longest "
                    << s.saveLongestSeconds * 1000.0 << " ms\n";
    }
    // Where the time to the first frame went, step by step.
    const auto steps = Platform::StartupTrace::Steps();
    if (steps.empty()) return;
    context.err << "ostrel: start-up:";
    double before = 0.0;
    // `at` counts from the start, so each step prints its distance from the one before: steps at
    // 0.120 and 0.200 s show as +120 ms and +80 ms. Adding 0.5 rounds to the nearest millisecond,
    // as the cast alone would cut off.
    for (const auto& [step, at] : steps) {
        context.err << " " << step << " +" << static_cast<int>((at - before) * 1000.0 + 0.5) << " ms;";
        before = at;
    }
    context.err << " (first frame at " << static_cast<int>(s.firstFrameSeconds * 1000.0 + 0.5) << " ms)\n";
}

} // namespace

int RunOstrel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto started = std::chrono::steady_clock::now();
    Platform::StartupTrace::Begin(started);
    auto parsed = ParseCommandLine(args);
    if (auto* error = std::get_if<UsageError>(&parsed)) {
        err << "ostrel: " << error->message << "\n" << UsageText();
        return 2;
    }
    // Refers into `parsed`, which must therefore stay alive as long as the options are in use.
    const Options& options = std::get<Options>(parsed);
    switch (options.command) {
    case Options::Command::Help:
        out << UsageText();
        return 0;
    case Options::Command::Version:
        out << "ostrel " << OSTREL_VERSION << " (assets: " << GameAssetFolder().string() << ")\n";
        return 0;
    case Options::Command::SaveShow:
    case Options::Command::SaveReset:
    case Options::Command::SaveLoad:
        return RunSaveCommand(options, out, err);
    case Options::Command::Play:
        break;
    }

    RunContext run{options, out, err, started, {}};
    const bool windowed = !options.headless;
    int code = 1;
    try {
        code = windowed ? RunWindowed(run) : RunHeadless(run);
        // Inside the try, so a run that throws prints its error and no figures.
        if (options.stats) ReportStats(run);
    } catch (const std::exception& error) {
        err << "ostrel: " << error.what() << "\n";
        // Someone at the window may not see the terminal; scripted runs (screenshots) have no one
        // to click the box away.
        if (windowed && !options.screenshot) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ostrel", error.what(), nullptr);
        code = 1;
    }
    // Lets SDL close what it opened on the way (its D-Bus connection, the display).
    if (windowed) SDL_Quit();
    return code;
}

} // namespace Ostrel::App

int RunOstrel(int argc, char** argv)
{
    // With argc at 0 there is no program name to skip, and the range stays empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Ostrel::App::RunOstrel(args, std::cout, std::cerr);
}
