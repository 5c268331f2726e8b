#pragma once

#include "platform/input/DeviceInput.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Ostrel::App {

// What --record writes and --replay reads: how a game in a window began (seed, screen, the saved
// game it continued) and, frame by frame, its time step and the device input that came before it.
// The format is documented in docs/replays.md.
struct ReplayFile {
    static constexpr int Version = 1;

    struct Frame {
        float dt = 0.0f;
        std::vector<Platform::DeviceInput> inputs;
        std::optional<bool> paused;          // set when the pause changed before this frame
        std::optional<glm::ivec2> screen;    // set when the screen size changed before this frame
    };

    std::uint64_t seed = 1;
    glm::ivec2 screen{1280, 720};
    std::optional<std::string> savedGame; // the stored record the game started from; none: a new game
    std::vector<Frame> frames;

    // DataError "<file>: <entry>: <what is wrong>" for a file that does not fit: a bad version, a
    // truncated file, an unknown input.
    static ReplayFile Load(const std::filesystem::path& file);
    // Throws EngineError naming the file when it cannot be written.
    void Save(const std::filesystem::path& file) const;
};

} // namespace Ostrel::App
