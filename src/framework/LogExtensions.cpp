/*
 * Discards the message it is given, so logging has no effect.
 */
#include "framework/LogExtensions.h"

namespace Ostrel {

void LogExtensions::Log(std::string_view) {}

} // namespace Ostrel
