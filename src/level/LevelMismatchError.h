#pragma once

#include "platform/core/Errors.h"

namespace Ostrel {

// A saved level record that belongs to another layout than the scene's.
class LevelMismatchError : public Platform::DataError {
public:
    using DataError::DataError;
};

} // namespace Ostrel
