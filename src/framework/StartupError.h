#pragma once

#include "platform/core/Errors.h"

#include <optional>
#include <string>

namespace Ostrel {

// A configuration error that stops the start-up of a scene (two systems of one type, two states with
// one id, a missing record, a shared state without a state component). Its message names the
// objects involved.
class StartupError : public Platform::EngineError {
public:
    using EngineError::EngineError;
};

// Where a failed start-up is left for the program to find: the app checks it after each frame and
// ends the run with exit code 1 (and a message box in a window). Cleared when a new scene's framework
// starts.
class StartupFailure {
public:
    static void Report(std::string message);
    static void Clear();
    static const std::optional<std::string>& Current();
};

} // namespace Ostrel
