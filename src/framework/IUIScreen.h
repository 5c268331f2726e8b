/*
 * Interface for a screen that can be opened and closed.
 */
#pragma once

namespace Ostrel {

class IUIScreen {
public:
    virtual ~IUIScreen() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

} // namespace Ostrel
