/*
 * Runs the game without a window, as fast as the machine allows, with a fixed step of 1/60 s or
 * the steps of a replay. Each pass feeds input, runs a frame, closes the audio frame and then
 * looks for a reason to stop. After the loop the dump is written while the engine still exists,
 * and only then is the game torn down.
 */
#include "app/GameSession.h"
#include "app/ReplayPlayer.h"
#include "app/RunLoop.h"
#include "app/RunOutputs.h"

#include "platform/services/Analytics.h"

#include <atomic>
#include <csignal>
#include <optional>

namespace Ostrel::App {

namespace {

// Global because a signal handler receives nothing but the signal number, and atomic because the
// handler can run in the middle of a frame.
std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

// Ctrl+C or a kill ends the run after the frame under way, like a quit: the dump is written and
// the store closed, so nothing saved is lost to the signal.
class InterruptGuard {
public:
    InterruptGuard()
    {
        // Cleared before the handlers go in, so a signal from an earlier run can't end this one
        // and a signal arriving just after installation isn't wiped.
        interrupted = false;
        previousInt = std::signal(SIGINT, OnInterrupt);
        previousTerm = std::signal(SIGTERM, OnInterrupt);
    }
    ~InterruptGuard()
    {
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    void (*previousInt)(int) = SIG_DFL;
    void (*previousTerm)(int) = SIG_DFL;
};

} // namespace

int RunHeadless(RunContext& context)
{
    InterruptGuard guard;
    std::optional<ReplayPlayer> replay;
    if (context.options.replay) replay.emplace(context.options);
    // With a replay, options refers to an object inside it, so replay has to stay declared before
    // the session and outlive the loop.
    const Options& options = replay ? replay->sessionOptions() : context.options;
    GameSession session(options, false);
    if (replay) replay->Prepare(session);
    RunInput input(options, session, context.err);
    Platform::Engine& engine = session.engine();
    constexpr float fixedFrameTime = 1.0f / 60.0f;
    auto wallStart = std::chrono::steady_clock::now();
    while (true) {
        float frameTime = fixedFrameTime;
        if (replay) {
            const std::optional<float> recorded = replay->NextFrame(session);
            if (!recorded) break;
            frameTime = *recorded;
        }
        input.BeforeFrame();
        engine.RunFrame(frameTime);
        session.audio().EndFrame();
        ThrowIfStartupFailed();
        ++context.stats.frames;
        if (context.stats.frames == 1)
            context.stats.firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - context.started).count();
        session.analytics().FlushIfDue(engine.clock().unscaledTime);
        if (session.control().quitRequested() || interrupted) break;
        if (options.frames && context.stats.frames >= *options.frames) break;
        // The small margin absorbs rounding in the summed steps: a run time of 0.9999999995
        // already meets a limit of 1 second instead of costing another frame.
        if (options.seconds && engine.clock().runTime + 1e-9 >= *options.seconds) break;
    }
    context.stats.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    input.AfterRun();
    WriteStateDump(options, session);
    EndGameAndCheckSaved(session, context.stats);
    return session.control().exitCode();
}

} // namespace Ostrel::App
