#pragma once

#include "platform/core/ProjectSettings.h"

#include <filesystem>

namespace Ostrel::Platform {

// Reads assets/project.json: the scenes by build index, the tags, the layers by index and the
// collision and trigger matrices (see docs/data-format.md). Scene paths are checked to exist,
// relative to the folder of the project file. Bad data throws DataError naming the file and key.
ProjectSettings LoadProjectSettings(const std::filesystem::path& file);

} // namespace Ostrel::Platform
