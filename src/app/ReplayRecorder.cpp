/*
 * Gathers device input between frames and packs it into one replay frame per BeforeFrame call,
 * until Write saves the list. The constructor reads the saved game, so it must run before play
 * changes it.
 */
#include "app/ReplayRecorder.h"

#include "app/GameSession.h"
#include "platform/input/InputModule.h"
#include "platform/services/KeyValueStore.h"

namespace Ostrel::App {

ReplayRecorder::ReplayRecorder(GameSession& owner, std::filesystem::path path) : session(owner), file(std::move(path))
{
    replay.seed = session.seed();
    replay.screen = {session.screen().width(), session.screen().height()};
    lastScreen = replay.screen;
    replay.savedGame = session.store().GetString("saveKey");
    if (Platform::Scene* scene = session.engine().sceneOrNull()) Follow(*scene);
}

void ReplayRecorder::Follow(Platform::Scene& scene)
{
    // The observer keeps this, so the recorder must not move or go away while the scene can still
    // report input.
    scene.Module<Platform::InputModule>().SetDeviceObserver([this](const Platform::DeviceInput& input) { pending.push_back(input); });
}

void ReplayRecorder::BeforeFrame(float dt, bool paused)
{
    // Every frame, not only when the scene changes: a new scene may reuse the old one's address.
    if (Platform::Scene* scene = session.engine().sceneOrNull()) Follow(*scene);
    ReplayFile::Frame frame;
    frame.dt = dt;
    frame.inputs = std::move(pending);
    // A moved-from vector has no promised content, so it is emptied before more input arrives.
    pending.clear();
    // Pause states false, true, true, false are stored as unset, true, unset, false.
    if (paused != wasPaused) frame.paused = paused;
    wasPaused = paused;
    const glm::ivec2 screen{session.screen().width(), session.screen().height()};
    if (screen != lastScreen) frame.screen = screen;
    lastScreen = screen;
    replay.frames.push_back(std::move(frame));
}

void ReplayRecorder::Write() const { replay.Save(file); }

} // namespace Ostrel::App
