#pragma once

#include "data/enums/EHapticType.h"
#include "data/signals/HapticSignal.h"
#include "data/signals/PlayerDeathSignal.h"
#include "data/signals/TimeOfDaySignal.h"
#include "framework/GameSystem.h"

#include <memory>
#include <optional>
#include <string_view>

namespace Ostrel {

// The game's sounds for the events that are already signals: every felt event (a chop, a mining
// hit, a fence piece landing, a finished tower, an upgrade, a hit on an enemy) is heard too, the
// character's death has its cry, and the ambience follows the time of day, cross-fading at dusk
// and dawn. Other sounds are played where their event happens (see SoundCues).
class SoundSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(SoundSystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("ambienceFade", ambienceFade);
        v("startFade", startFade);
    }

    float ambienceFade = 4.0f; // seconds of a dusk or dawn cross-fade
    float startFade = 1.5f;    // the first ambience fades in over this

    // The cue heard for a felt event; none for values outside the enumeration.
    static std::optional<std::string_view> CueFor(EHapticType haptic);

    void OnInit() override;
    void OnDestroy() override;

    void PlayHapticCue(EHapticType haptic);
    void PlayDeathCue();
    void ChangeAmbience(bool isDay);

private:
    std::shared_ptr<HapticSignal> hapticSignal;
    std::shared_ptr<PlayerDeathSignal> playerDeathSignal;
    std::shared_ptr<TimeOfDaySignal> timeOfDaySignal;
};

} // namespace Ostrel
