#pragma once

#include "data/enums/EResources.h"
#include "data/signals/RefreshResourcesSignal.h"
#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/run/StateDumpSection.h"

#include <memory>

namespace Ostrel::Platform {
class Text;
}

namespace Ostrel {

// The wood, stone and gold counters of the HUD. They show the player's record and never change it:
// written once at start, then the one named by each RefreshResourcesSignal, with a short pulse.
class UISystem : public GameSystem {
    OSTREL_GAME_SYSTEM(UISystem)

public:
    template <class V>
    void Fields(V& v)
    {
        v("woodTransform", woodTransform);
        v("stoneTransform", stoneTransform);
        v("goldTransform", goldTransform);
    }

    Platform::Ref<Platform::Transform> woodTransform;
    Platform::Ref<Platform::Transform> stoneTransform;
    Platform::Ref<Platform::Transform> goldTransform;

    // The first label on each widget or below it, found in OnInit.
    Platform::Ref<Platform::Text> woodText;
    Platform::Ref<Platform::Text> stoneText;
    Platform::Ref<Platform::Text> goldText;

    static constexpr float PulseScale = 1.3f;
    static constexpr float PulseHalf = 0.1f; // seconds up, then as long back

    void OnInit() override;
    // All three counters, without pulses.
    void RefreshResourceCounts();
    // The counter of `res`, with a pulse.
    void RefreshResourceCounts(EResources res);
    void ActivateRefreshEffect(Platform::Transform& resTransform);

    void OnDestroy() override;

private:
    void Write(const Platform::Ref<Platform::Text>& label, EResources res) const;

    std::shared_ptr<RefreshResourcesSignal> refreshResourcesSignal;
    Platform::StateDumpSection hudDump; // --dump-state "hud": what the counters show
};

} // namespace Ostrel
