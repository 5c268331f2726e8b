#pragma once

#include "app/ReplayFile.h"

#include <filesystem>

namespace Ostrel::Platform {
class Scene;
}

namespace Ostrel::App {

class GameSession;

// --record: keeps what the player does in a window, frame by frame, and writes it at the end of
// the run. Input is taken as the scene's InputModule receives it; a scene loaded later (a new game)
// is followed.
class ReplayRecorder {
public:
    ReplayRecorder(GameSession& session, std::filesystem::path file);

    // Before each frame runs, with its time step and whether the game is paused.
    void BeforeFrame(float dt, bool paused);
    void Write() const;

private:
    void Follow(Platform::Scene& scene);

    GameSession& session;
    std::filesystem::path file;
    ReplayFile replay;
    std::vector<Platform::DeviceInput> pending;
    bool wasPaused = false;
    glm::ivec2 lastScreen{0};
};

} // namespace Ostrel::App
