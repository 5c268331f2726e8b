#pragma once

#include "data/enums/EHapticType.h"
#include "data/signals/HapticSignal.h"
#include "framework/GameSystem.h"
#include "platform/services/HapticPattern.h"

#include <memory>
#include <optional>

namespace Ostrel {

// The one place the game talks to the haptics service: each kind of felt event is one pattern.
class HapticSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(HapticSystem)

public:
    // The pattern felt for an event; nothing for values outside the enumeration.
    static std::optional<Platform::HapticPattern> PatternFor(EHapticType haptic);

    void OnInit() override;
    void ActivateHaptic(EHapticType haptic);
    void OnDestroy() override;

private:
    std::shared_ptr<HapticSignal> hapticSignal;
};

} // namespace Ostrel
