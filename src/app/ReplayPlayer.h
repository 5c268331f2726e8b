#pragma once

#include "app/CommandLine.h"
#include "app/ReplayFile.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace Ostrel::App {

class GameSession;

// --replay: the recorded game again, frame by frame, with its time steps, seed, screen and the
// saved game it started from. Without --save-dir it plays in a data folder of its own, so a replay
// never touches the player's saved game.
class ReplayPlayer {
public:
    // The options the session must be made with: the recording's seed and screen size, the folder.
    explicit ReplayPlayer(const Options& options);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;
    const Options& sessionOptions() const { return adjusted; }

    // Once the session exists, before the first frame: the store holds the recorded saved game.
    void Prepare(GameSession& session);
    // The next frame's time step, after giving the game that frame's input; nullopt at the end.
    std::optional<float> NextFrame(GameSession& session);

private:
    ReplayFile replay;
    Options adjusted;
    std::filesystem::path ownFolder; // removed at the end when the replay made it
    std::size_t next = 0;
};

} // namespace Ostrel::App
