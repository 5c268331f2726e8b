#pragma once

namespace Ostrel {

// An ordered start-up step: the bootstrap runs every installer of the scene by ascending Order.
class IInstaller {
public:
    virtual ~IInstaller() = default;
    virtual int Order() const = 0;
    virtual void Process() = 0;
};

} // namespace Ostrel
