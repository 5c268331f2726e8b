#pragma once

#include "framework/GameSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "world/ConvertZoneComponent.h"

namespace Ostrel {

class ConvertStonesSubSystem;
class ConvertWoodsSubSystem;

// The exchanges' doors: walking onto a zone grows its pad, hides its cloud, pops its two offers up
// and has the matching sub-system compute them; walking off puts everything back. Conversions
// themselves are the sub-systems'.
class ConvertResourcesSystem : public GameSystem {
    OSTREL_GAME_SYSTEM(ConvertResourcesSystem)

public:
    static constexpr float PadScale = 1.3f;
    static constexpr float PadTime = 0.2f;

    void OnInit() override;

    void PlayerEnterConvertZone(Platform::Transform& zone);
    // Closes the current zone, whichever zone's volume was left.
    void PlayerExitConvertZone(Platform::Transform& zone);
    void ActivateZoneEffect(bool state, Platform::Transform& zone);

    const Platform::Ref<ConvertZoneComponent>& CurrentZone() const { return currentZone; }

private:
    void ShowOffer(const Platform::Ref<Platform::Transform>& offer);
    void HideOffer(const Platform::Ref<Platform::Transform>& offer);

    Platform::Ref<ConvertZoneComponent> currentZone; // the zone last entered
    Platform::Ref<ConvertStonesSubSystem> convertStonesSubSystem;
    Platform::Ref<ConvertWoodsSubSystem> convertWoodsSubSystem;
};

} // namespace Ostrel
