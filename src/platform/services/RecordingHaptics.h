#pragma once

#include "platform/services/Haptics.h"

#include <vector>

namespace Ostrel::Platform {

// Keeps every pattern it would play, in order, for tests.
class RecordingHaptics final : public Haptics {
public:
    void PlayPattern(HapticPattern pattern) override
    {
        if (isEnabled()) played.push_back(pattern);
    }

    const std::vector<HapticPattern>& Played() const { return played; }
    void Clear() { played.clear(); }

private:
    std::vector<HapticPattern> played;
};

} // namespace Ostrel::Platform
