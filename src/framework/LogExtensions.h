#pragma once

#include <string_view>

namespace Ostrel {

// The framework's own log hook. It writes nothing: the game's only debug-log messages are the
// camera installer's, and state changes are announced here for a developer to switch on locally.
class LogExtensions {
public:
    static void Log(std::string_view message);
};

} // namespace Ostrel
