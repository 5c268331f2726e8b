#pragma once

#include <stdexcept>
#include <string>

namespace Ostrel::Platform {

// Run-time failures are exceptions so that a callback boundary can catch them, log them and let the
// frame go on; none of these is ever undefined behaviour.

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Ref or handle was read after its target was destroyed, or was never set.
class NullReferenceError : public EngineError {
public:
    using EngineError::EngineError;
};

class MissingComponentError : public EngineError {
public:
    using EngineError::EngineError;
};

class ArgumentError : public EngineError {
public:
    using EngineError::EngineError;
};

class UnknownTagError : public EngineError {
public:
    explicit UnknownTagError(const std::string& tag) : EngineError("unknown tag \"" + tag + "\"") {}
};

// Authored data (scene, template, asset or project file) that cannot be used. The message names
// the file, the object path, the component type and the field.
class DataError : public EngineError {
public:
    using EngineError::EngineError;
};

} // namespace Ostrel::Platform
