#pragma once

#include "app/CommandLine.h"

#include <iosfwd>

namespace Ostrel::App {

// The key the game stores its record under.
inline constexpr const char* SaveKey = "saveKey";

// `ostrel save show`, `save load FILE` and `save reset`; returns the exit code.
int RunSaveCommand(const Options& options, std::ostream& out, std::ostream& err);

} // namespace Ostrel::App
