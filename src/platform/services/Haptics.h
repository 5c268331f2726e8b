#pragma once

#include "platform/services/HapticPattern.h"

namespace Ostrel::Platform {

// Felt feedback. Playing is fire-and-forget: no device, or a device without haptics, plays nothing
// and is not an error. A new pattern may cut short the one still playing.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void PlayPattern(HapticPattern pattern) = 0;

    // The player's switch: while off, patterns are dropped.
    void SetEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }

private:
    bool enabled = true;
};

} // namespace Ostrel::Platform
