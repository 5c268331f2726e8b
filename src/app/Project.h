#pragma once

#include "app/CommandLine.h"
#include "platform/core/ProjectSettings.h"

#include <filesystem>

namespace Ostrel::App {

// The project a run plays: where its assets are, and its settings (tags, layers, scenes).
struct Project {
    std::filesystem::path root;
    Platform::ProjectSettings settings;
};

// assets/project.json, or for --scene the project.json next to the scene file or one folder up
// (fixtures carry their own tags and layers), falling back to the game's assets and then to bare
// defaults. The scene becomes build index 0, so a new game reloads it. Throws DataError naming a
// missing file.
Project ResolveProject(const Options& options);

} // namespace Ostrel::App
