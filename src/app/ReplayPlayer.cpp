/*
 * Turns a recording's seed, screen size and starting save into the setup of a session, then hands
 * out one stored frame per call. The constructor fixes the options, so it must run before the
 * session is built; Prepare then fills the store, and NextFrame applies size, pause and input
 * before returning the time step.
 */
#include "app/ReplayPlayer.h"

#include "app/GameSession.h"
#include "platform/core/Errors.h"
#include "platform/input/InputModule.h"
#include "platform/services/KeyValueStore.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace Ostrel::App {

ReplayPlayer::ReplayPlayer(const Options& options) : replay(ReplayFile::Load(*options.replay)), adjusted(options)
{
    adjusted.seed = replay.seed;
    adjusted.width = replay.screen.x;
    adjusted.height = replay.screen.y;
    if (!adjusted.saveDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-replay-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern names the real folder afterwards.
        // ownFolder is set only here, so a folder given in the options is not removed.
        if (!mkdtemp(pattern.data())) throw Platform::EngineError("cannot make a data folder for the replay under " + pattern);
        ownFolder = pattern;
        adjusted.saveDir = pattern;
    }
}

ReplayPlayer::~ReplayPlayer()
{
    std::error_code ignored;
    if (!ownFolder.empty()) std::filesystem::remove_all(ownFolder, ignored);
}

void ReplayPlayer::Prepare(GameSession& session)
{
    Platform::KeyValueStore& store = session.store();
    // A recording of a new game starts from an empty folder, whatever the folder held.
    if (!replay.savedGame) store.DeleteAll();
    else store.SetString("saveKey", *replay.savedGame);
}

std::optional<float> ReplayPlayer::NextFrame(GameSession& session)
{
    if (next >= replay.frames.size()) return std::nullopt;
    const ReplayFile::Frame& frame = replay.frames[next++];
    // The recorder stores size and pause only when they change, so an unset value keeps the
    // current one.
    if (frame.screen) session.screen().SetSize(frame.screen->x, frame.screen->y);
    if (frame.paused) session.engine().SetPaused(*frame.paused);
    if (Platform::Scene* scene = session.engine().sceneOrNull()) {
        auto& input = scene->Module<Platform::InputModule>();
        for (const Platform::DeviceInput& device : frame.inputs) input.Apply(device);
    }
    return frame.dt;
}

} // namespace Ostrel::App
