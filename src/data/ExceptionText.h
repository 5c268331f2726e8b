#pragma once

#include <exception>
#include <string>
#include <typeinfo>

namespace Ostrel {

// "NullReferenceError: <message>": the exception's own type (without namespaces) and its message,
// for the one log line a failed hook or listener leaves.
std::string ExceptionText(const std::exception& error);
// The exception being handled now; for use inside a catch block.
std::string CurrentExceptionText();

// A type's name as written in code, without namespaces ("HapticSignal").
std::string ShortTypeName(const std::type_info& type);

} // namespace Ostrel
