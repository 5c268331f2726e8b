#include "app/AssetFolder.h"
#include "app/GameSession.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/RunLoop.h"
#include "app/RunOutputs.h"

#include "platform/core/Errors.h"
#include "platform/core/StartupTrace.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/Window.h"
#include "platform/services/Analytics.h"
#include "platform/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace Ostrel::App {

namespace {

using Clock = std::chrono::steady_clock;

void DrawFrame(Platform::Renderer& renderer, Platform::Scene& scene, Platform::UiDrawList& ui, glm::ivec2 size)
{
    renderer.Render(scene);
    scene.Module<Platform::UiSystem>().BuildDrawList(ui, size, Platform::Camera::Main(scene));
    renderer.DrawUi(ui, size.x, size.y);
}

// Video, game controllers and, unless muted, audio. Without video there is no game to start, so
// that fails here, before anything touches the saved game; the others are left to the part that
// needs them, which says so in its own words (a silent game, no rumble).
void StartSdlSubsystems(bool audio)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw Platform::EngineError(std::string("cannot open a window (no display?): ") + SDL_GetError());
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (audio) SDL_InitSubSystem(SDL_INIT_AUDIO);
    Platform::StartupTrace::Mark("SDL subsystems");
}

// Builds the game session on a thread of its own. An SDL thread, not a std::thread: SDL keeps
// per-thread state (its error text) that it frees only when one of its own threads ends.
class SessionBuilder {
public:
    explicit SessionBuilder(const Options& options) : options(options)
    {
        thread = SDL_CreateThread(&SessionBuilder::Build, "ostrel session", this);
        if (!thread) Build(this); // no thread to be had: build it here, in turn
    }
    ~SessionBuilder()
    {
        if (thread) SDL_WaitThread(thread, nullptr);
    }
    SessionBuilder(const SessionBuilder&) = delete;
    SessionBuilder& operator=(const SessionBuilder&) = delete;

    // Waits for the session; what the build threw is thrown here.
    std::unique_ptr<GameSession> Take()
    {
        if (thread) SDL_WaitThread(std::exchange(thread, nullptr), nullptr);
        if (failure) std::rethrow_exception(failure);
        return std::move(session);
    }

private:
    static int Build(void* self)
    {
        auto& builder = *static_cast<SessionBuilder*>(self);
        try {
            builder.session = std::make_unique<GameSession>(builder.options, true);
        } catch (...) {
            builder.failure = std::current_exception();
        }
        return 0;
    }

    const Options& options;
    SDL_Thread* thread = nullptr;
    std::unique_ptr<GameSession> session;
    std::exception_ptr failure;
};

} // namespace

int RunWindowed(RunContext& context)
{
    std::optional<ReplayPlayer> replay;
    if (context.options.replay) replay.emplace(context.options);
    const Options& options = replay ? replay->sessionOptions() : context.options;
    const bool screenshotRun = options.screenshot.has_value();
    // The window (under a software GL driver, loading the driver is most of the start-up) and the
    // game (types, store, audio device and sounds, the scene) are built side by side: the session
    // needs neither the window nor GL. SDL's subsystems start here first, on this thread, so the
    // session's audio and haptics find them running instead of starting them concurrently.
    StartSdlSubsystems(!options.mute);
    SessionBuilder pending(options);
    Platform::Window window("Ostrel", options.width, options.height);
    glm::ivec2 drawable = window.drawableSize();
    window.SetIcon((GameAssetFolder() / "icons" / "ostrel.png").string());
    Platform::Renderer renderer(std::make_unique<Platform::GlBackend>());
    Platform::StartupTrace::Mark("renderer");
    std::unique_ptr<GameSession> owned = pending.Take();
    Platform::StartupTrace::Mark("session ready");
    GameSession& session = *owned;
    // A high-DPI display draws more pixels than the window has points.
    if (drawable != glm::ivec2(options.width, options.height)) session.screen().SetSize(drawable.x, drawable.y);
    if (replay) replay->Prepare(session);
    RunInput input(options, session, context.err);
    std::optional<ReplayRecorder> recorder;
    if (options.record) recorder.emplace(session, *options.record);
    Platform::DisplayOptions& display = session.display();
    display.fullscreen = window.isFullscreen();
    // The player's frame cap (settings), unless the command line asks for none.
    auto frameCap = [&] { return options.uncapped ? 0 : display.frameCap; };
    int appliedCap = frameCap();
    window.SetVsync(appliedCap != 0);
    Platform::Engine& engine = session.engine();
    Platform::UiDrawList ui;

    // A screenshot is taken at a fixed frame time, so the same command gives the same picture.
    constexpr double fixedFrame = 1.0 / 60.0;
    auto wallStart = Clock::now();
    auto last = wallStart;
    bool running = true;
    bool screenshotTaken = false;
    double nextShot = 0.0;
    int shots = 0;
    if (options.screenshotFolder) {
        std::error_code error;
        std::filesystem::create_directories(*options.screenshotFolder, error);
        if (error) throw Platform::EngineError("cannot make the screenshot folder " + options.screenshotFolder->string() + ": " + error.message());
    }
    while (running) {
        auto frameStart = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                running = false;
            } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == window.id()) {
                switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    drawable = window.drawableSize();
                    if (!replay) session.screen().SetSize(drawable.x, drawable.y);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Game time stops while the player is elsewhere (the game opens its pause
                    // menu too); a scripted screenshot run or a replay has no player to wait for.
                    if (screenshotRun || replay) continue;
                    engine.SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!replay) engine.SetPaused(false);
                    break;
                default:
                    break;
                }
            } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
                display.fullscreen = !display.fullscreen;
                continue;
            }
            // A replay plays the recorded input only; the watcher's own input would change the game.
            if (replay) continue;
            if (auto* scene = engine.sceneOrNull()) scene->Module<Platform::InputModule>().HandleEvent(event);
        }
        if (!running) break;

        double elapsed = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        // A long stall (dragging the window, a debugger) must not become one huge step.
        float dt = screenshotRun ? static_cast<float>(fixedFrame) : static_cast<float>(std::clamp(elapsed, 0.0, 0.1));
        if (context.stats.frames == 0 && !screenshotRun) dt = static_cast<float>(fixedFrame);
        if (replay) {
            const std::optional<float> recorded = replay->NextFrame(session);
            if (!recorded) break;
            dt = *recorded;
        }
        input.BeforeFrame();
        if (recorder) recorder->BeforeFrame(dt, engine.isPaused());
        engine.RunFrame(dt);
        if (context.stats.frames == 0) Platform::StartupTrace::Mark("first update");
        session.audio().EndFrame();
        ThrowIfStartupFailed();
        if (!screenshotRun && display.fullscreen != window.isFullscreen()) {
            window.SetFullscreen(display.fullscreen);
            drawable = window.drawableSize();
            session.screen().SetSize(drawable.x, drawable.y);
        }
        if (frameCap() != appliedCap) {
            appliedCap = frameCap();
            window.SetVsync(appliedCap != 0);
        }
        Platform::Scene& scene = engine.scene();
        DrawFrame(renderer, scene, ui, drawable);
        if (context.stats.frames == 0) Platform::StartupTrace::Mark("first draw");
        ++context.stats.frames;
        context.stats.drawCalls = renderer.backend().LastStats().drawCalls;
        context.stats.triangles = renderer.backend().LastStats().triangles;

        if (options.screenshotEvery && engine.clock().runTime + 1e-9 >= nextShot) {
            // A series to look through afterwards: numbered, and said on standard error with the
            // time, so each picture can be matched with what the game (or the autopilot) did then.
            char name[32];
            std::snprintf(name, sizeof name, "shot-%04d.png", shots++);
            const std::filesystem::path file = *options.screenshotFolder / name;
            auto pixels = Platform::GlBackend::ReadPixels(drawable.x, drawable.y);
            if (!Platform::WritePng(file, drawable.x, drawable.y, pixels))
                throw Platform::EngineError("cannot write the screenshot " + file.string());
            context.err << "ostrel: " << file.string() << " at run time " << engine.clock().runTime << " s, game time "
                        << engine.clock().time << " s\n";
            nextShot += *options.screenshotEvery;
        }
        if (screenshotRun && engine.clock().runTime + 1e-9 >= options.screenshotAt) {
            auto pixels = Platform::GlBackend::ReadPixels(drawable.x, drawable.y);
            if (!Platform::WritePng(*options.screenshot, drawable.x, drawable.y, pixels))
                throw Platform::EngineError("cannot write the screenshot " + options.screenshot->string());
            screenshotTaken = true;
            running = false;
        }
        window.Swap();
        if (context.stats.frames == 1) Platform::StartupTrace::Mark("first swap");
        if (context.stats.frames == 1)
            context.stats.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - context.started).count();
        session.analytics().FlushIfDue(engine.clock().unscaledTime);
        if (session.control().quitRequested()) running = false;
        if (options.frames && context.stats.frames >= *options.frames) running = false;
        if (options.seconds && engine.clock().runTime + 1e-9 >= *options.seconds) running = false;

        // Vsync does the waiting where the driver has it; the cap covers drivers that ignore it
        // and caps below the display's rate.
        if (appliedCap > 0 && !screenshotRun) {
            const auto targetFrame = std::chrono::duration<double>(1.0 / appliedCap);
            auto spent = Clock::now() - frameStart;
            if (spent < targetFrame) std::this_thread::sleep_for(targetFrame - spent);
        }
    }
    context.stats.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    input.AfterRun();
    if (recorder) recorder->Write();
    WriteStateDump(options, session);
    // A run asked for a picture that ends without one has failed, whatever ended it.
    if (screenshotRun && !screenshotTaken)
        throw Platform::EngineError("the run ended at run time " + std::to_string(engine.clock().runTime) +
                                    " s, before --at " + std::to_string(options.screenshotAt) +
                                    " s; no screenshot was written");
    EndGameAndCheckSaved(session, context.stats);
    return session.control().exitCode();
}

} // namespace Ostrel::App
