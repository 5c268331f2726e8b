#pragma once

#include "platform/input/PressHandler.h"

#include <string_view>

namespace Ostrel::Platform {

// A press handler that scripted input can name: an input timeline's "worldButton" event presses
// the nearest live handler whose type name and variant match.
class WorldButtonHandler : public PressHandler {
public:
    virtual std::string_view WorldButtonTypeName() const = 0;
    virtual int WorldButtonVariant() const = 0;

protected:
    ~WorldButtonHandler() = default;
};

} // namespace Ostrel::Platform
