#include "framework/StartupError.h"

#include "platform/core/Log.h"

namespace Ostrel {

namespace {
std::optional<std::string>& Failure()
{
    static std::optional<std::string> failure;
    return failure;
}
} // namespace

void StartupFailure::Report(std::string message)
{
    Platform::Log::Error(message);
    // The first failure is the cause; later ones are its consequences.
    if (!Failure()) Failure() = std::move(message);
}

void StartupFailure::Clear() { Failure().reset(); }

const std::optional<std::string>& StartupFailure::Current() { return Failure(); }

} // namespace Ostrel
